// quarnel-access-reader: reads one Access file into a SQLite file for the
// program, in a process of its own (db/access_file.h).
#include "db/access_file.h"

int main(int argc, char **argv) { return Access_Reader_Main(argc, argv); }
