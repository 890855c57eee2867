#pragma once
// Statements the data layer has run and prepared since the process began,
// over every connection. Tests compare them across two sizes of the same
// work: a set-based operation runs as many statements for ten registrations
// as for a thousand, and a walk over registrations prepares each of its
// statements once, whatever their number.
struct Db_Statement_Counts {
    long long Run = 0;
    long long Prepared = 0;
};
Db_Statement_Counts Db_Statements();
