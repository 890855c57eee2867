#pragma once
// Writes a registration database of many registrations, for measuring the
// program on databases of a province's size. The file is a copy of the
// template djk.sys filled with closed-mine registrations (登记, 停办, 报告,
// 坐标, 质量, 资源储量) and registrations of the other kinds (查明, 占用,
// 压覆 with their 登记 and 资源储量 rows). The same options give the same
// file, byte for byte in content.
#include <cstdint>
#include <string>
#include <vector>

struct Gen_Options {
    int count = 1000;  // closed-mine registrations
    std::uint64_t seed = 1;
    int province = 130000;      // cb08 code of the province the registrations belong to
    std::string template_path;  // djk.sys
    std::string output_path;    // replaced when it exists
    // Registrations of the other kinds, as a share of `count` (each kind).
    double other_kinds_share = 0.05;
};

struct Gen_Summary {
    int registrations = 0;  // closed-mine registrations written
    int mining_areas = 0;
    int mines = 0;
    int mines_with_several = 0;  // mines with more than one registration
    int regions = 0;             // distinct region codes used
    long long reserve_rows = 0;  // 资源储量 rows of closed-mine registrations
    long long quality_rows = 0;
    int other_kinds = 0;  // rows of 查明, 占用 and 压覆 together
    // A few registration numbers, for picking a registration to work on.
    std::string first_djh, middle_djh, last_djh;
};

// Writes the database. False with a message in *error on failure (the
// output file is removed then).
bool Generate_Database(const Gen_Options &options, Gen_Summary *summary, std::string *error);

// Writes a statistics database beside it: KCL_KS with a row for the mine of
// every closed-mine registration of the registration database (its
// mining-area number, mine number + 2000 and the registration's year), so
// that the mine check before saving finds it; empty KCL_ZYCL; KCL_SJKCS
// with version "1.44". KCL_KS gets an index on (KQBH, DJFLBH, ND) as the
// statistics system's own file has on its mine key.
bool Generate_Statistics_Database(const std::string &registrationPath, const std::string &statsPath,
                                  std::string *error);

// The registration number that sorts at position `index` (0-based) among
// the closed-mine registrations of a generated database; empty when out of
// range. Reads the file.
std::string Registration_At(const std::string &path, int index);
