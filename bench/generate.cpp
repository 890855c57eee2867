// generate: writes a registration database of N registrations from the
// template, for measuring the program on large databases.
//
//   generate [--count N] [--seed S] [--province CODE] [--template djk.sys]
//            [--stats tjk.mdb] OUTPUT
//
// The same options give the same database. With --stats a statistics
// database that knows every mine of the registrations is written too.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generator.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: generate [--count N] [--seed S] [--province CODE] [--template djk.sys] "
                         "[--stats STATS_FILE] OUTPUT\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    Gen_Options o;
    o.template_path = QUARNEL_TEMPLATE_FILE;
    std::string stats;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--count" || a == "--seed" || a == "--province" || a == "--template" || a == "--stats") {
            const char *v = value();
            if (!v)
                return Usage();
            if (a == "--count")
                o.count = std::atoi(v);
            else if (a == "--seed")
                o.seed = std::strtoull(v, nullptr, 10);
            else if (a == "--province")
                o.province = std::atoi(v);
            else if (a == "--template")
                o.template_path = v;
            else
                stats = v;
        } else if (a.rfind("--", 0) == 0 || !o.output_path.empty()) {
            return Usage();
        } else {
            o.output_path = a;
        }
    }
    if (o.output_path.empty() || o.count < 1)
        return Usage();

    const auto start = std::chrono::steady_clock::now();
    Gen_Summary s;
    std::string error;
    if (!Generate_Database(o, &s, &error)) {
        std::fprintf(stderr, "generate: %s\n", error.c_str());
        return 1;
    }
    if (!stats.empty() && !Generate_Statistics_Database(o.output_path, stats, &error)) {
        std::fprintf(stderr, "generate: %s\n", error.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d registrations in %d regions, %d mining areas, %d mines (%d with several registrations), "
                "%lld reserve rows, %lld quality rows, %d registrations of other kinds; %.1f s\n",
                o.output_path.c_str(), s.registrations, s.regions, s.mining_areas, s.mines, s.mines_with_several,
                s.reserve_rows, s.quality_rows, s.other_kinds, seconds);
    return 0;
}
