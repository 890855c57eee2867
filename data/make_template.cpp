// Builds a template database: runs the schema script, then loads each CSV file
// (first line: column names; table name: the file's base name) into its table.
// An empty field is stored as Null; every other value is bound as text and the
// column's declared type decides what is stored.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads one record and returns false only when no character is left, so a blank line still counts
// as a record with one empty field. `quoted` runs parallel to `fields` and lets the caller tell
// `""` from nothing at all. A line break inside quotes is data, so a record may span several
// lines.
bool parseCsvRecord(std::istream &in, std::vector<std::string> &fields, std::vector<bool> &quoted)
{
    fields.clear();
    quoted.clear();
    std::string field;
    bool inQuotes = false, wasQuoted = false, any = false;
    char c;
    while (in.get(c)) {
        any = true;
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote inside quotes is one literal quote: `"a""b"` gives `a"b`. The
                // second one is consumed here so that it does not end the field.
                if (in.peek() == '"') { field += '"'; in.get(c); }
                else inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(field); quoted.push_back(wasQuoted);
            field.clear(); wasQuoted = false;
        } else if (c == '\n') {
            // Ends the record. The carriage return of a CRLF ending is dropped by the next branch,
            // but one inside quotes is kept.
            break;
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!any) return false;
    fields.push_back(field); quoted.push_back(wasQuoted);
    return true;
}

// Table and column names cannot be bound as parameters, so they are quoted into the SQL with inner
// quotes doubled: `a"b` becomes `"a""b"`.
std::string quoteIdent(const std::string &s)
{
    std::string r = "\"";
    for (char c : s) { if (c == '"') r += '"'; r += c; }
    return r + "\"";
}

// Pass null for `db` when the failure is not SQLite's, so that no unrelated message is appended.
int fail(sqlite3 *db, const std::string &what)
{
    std::cerr << "make_template: " << what << ": " << (db ? sqlite3_errmsg(db) : "") << "\n";
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: make_template OUT.sys SCHEMA.sql [TABLE.csv ...]\n";
        return 2;
    }
    const std::string out = argv[1];
    const std::string tmp = out + ".tmp";
    // A file left by a failed run would already hold tables and rows. Work goes to the temporary
    // name, so a failure leaves an existing output untouched.
    std::filesystem::remove(tmp);
    sqlite3 *db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) return fail(db, "open " + tmp);

    std::ifstream schemaFile(argv[2], std::ios::binary);
    if (!schemaFile) return fail(nullptr, std::string("cannot read ") + argv[2]);
    std::stringstream schema;
    schema << schemaFile.rdbuf();
    char *err = nullptr;
    // One transaction spans the schema and all rows, which spares a disk sync per insert. The
    // schema script must not begin its own, as SQLite does not nest BEGIN.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(db, "begin");
    if (sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::cerr << "make_template: schema: " << (err ? err : "") << "\n";
        return 1;
    }

    for (int i = 3; i < argc; ++i) {
        const std::filesystem::path csv(argv[i]);
        const std::string table = csv.stem().string();
        std::ifstream in(csv, std::ios::binary);
        std::vector<std::string> header, row;
        std::vector<bool> q;
        if (!parseCsvRecord(in, header, q)) continue;
        // A UTF-8 byte order mark would otherwise become part of the first column's name.
        if (!header.empty() && header[0].rfind("\xEF\xBB\xBF", 0) == 0) header[0].erase(0, 3);
        std::string sql = "INSERT INTO " + quoteIdent(table) + " (";
        for (size_t c = 0; c < header.size(); ++c) sql += (c ? "," : "") + quoteIdent(header[c]);
        sql += ") VALUES (";
        for (size_t c = 0; c < header.size(); ++c) sql += c ? ",?" : "?";
        sql += ")";
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return fail(db, csv.string());
        // Counts records, with the header as 1, so blank lines count too.
        int line = 1;
        while (parseCsvRecord(in, row, q)) {
            ++line;
            if (row.size() == 1 && row[0].empty() && !q[0]) continue; // blank line
            if (row.size() != header.size()) {
                std::cerr << "make_template: " << csv.string() << ":" << line << ": " << row.size()
                          << " fields, header has " << header.size() << "\n";
                return 1;
            }
            for (size_t c = 0; c < row.size(); ++c) {
                // Only an unquoted empty field becomes Null; `""` is stored as empty text.
                // Parameters are numbered from 1.
                if (row[c].empty() && !q[c]) sqlite3_bind_null(st, int(c + 1));
                else sqlite3_bind_text(st, int(c + 1), row[c].c_str(), int(row[c].size()), SQLITE_TRANSIENT);
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                return fail(db, csv.string() + ":" + std::to_string(line));
            // Reset keeps the old bindings, but the length check above ensures that the next row
            // overwrites each one.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail(db, "commit");
    sqlite3_close(db);
    std::filesystem::rename(tmp, out);
    return 0;
}
