-- The template database djk.sys: every table of the registration database.
--
-- Declared types carry the Access type and size (TEXT(n), LONGTEXT, LONG,
-- INTEGER, DOUBLE, BOOLEAN); the data layer reports field types from them.
-- A text column of size n rejects longer texts through its CHECK, also for
-- INSERT ... SELECT copies. Codes that SQL cuts with text functions are
-- integers, so substr(DM,1,2) reads "11". Booleans hold -1 and 0.

-- Cover and review opinions: one row per registration.
CREATE TABLE "登记" (
  "登记号" TEXT(13) NOT NULL PRIMARY KEY CHECK(length("登记号")<=13),
  "填表人" TEXT(10) CHECK(length("填表人")<=10),
  "填表负责人" TEXT(10) CHECK(length("填表负责人")<=10),
  "填表日期" TEXT(20) CHECK(length("填表日期")<=20),
  "填报单位" TEXT(50) CHECK(length("填报单位")<=50),
  "核实意见" TEXT(100) CHECK(length("核实意见")<=100),
  "核实负责人" TEXT(10) CHECK(length("核实负责人")<=10),
  "核实单位" TEXT(50) CHECK(length("核实单位")<=50),
  "核实日期" TEXT(20) CHECK(length("核实日期")<=20),
  "初审意见" TEXT(100) CHECK(length("初审意见")<=100),
  "初审负责人" TEXT(10) CHECK(length("初审负责人")<=10),
  "初审单位" TEXT(50) CHECK(length("初审单位")<=50),
  "初审日期" TEXT(20) CHECK(length("初审日期")<=20),
  "审定意见" TEXT(100) CHECK(length("审定意见")<=100),
  "审定负责人" TEXT(10) CHECK(length("审定负责人")<=10),
  "审定单位" TEXT(50) CHECK(length("审定单位")<=50),
  "审定日期" TEXT(20) CHECK(length("审定日期")<=20)
);

-- Closed-mine registrations: one row per registration.
CREATE TABLE "停办" (
  "登记号" TEXT(13) NOT NULL PRIMARY KEY CHECK(length("登记号")<=13),
  "采矿权人" TEXT(50) CHECK(length("采矿权人")<=50),
  "行政区代码" LONG,
  "通讯地址" TEXT(50) CHECK(length("通讯地址")<=50),
  "邮政编码" TEXT(6) CHECK(length("邮政编码")<=6),
  "电话号码" TEXT(13) CHECK(length("电话号码")<=13),
  "电子邮箱" TEXT(30) CHECK(length("电子邮箱")<=30),
  "矿山名称" TEXT(50) CHECK(length("矿山名称")<=50),
  "经济类型" TEXT(50) CHECK(length("经济类型")<=50),
  "经济类型码" LONG,
  "矿区名称" TEXT(50) CHECK(length("矿区名称")<=50),
  "矿区编号" TEXT(9) CHECK(length("矿区编号")<=9),
  "所属矿山编号" INTEGER,
  "县城名" TEXT(22) CHECK(length("县城名")<=22),
  "方位" DOUBLE,
  "至县直距" DOUBLE,
  "中心点Y坐标" DOUBLE,
  "中心点X坐标" DOUBLE,
  "采矿能力" DOUBLE,
  "选矿能力" DOUBLE,
  "投产日期" TEXT(20) CHECK(length("投产日期")<=20),
  "停办日期" TEXT(20) CHECK(length("停办日期")<=20),
  "停办原因" TEXT(20) CHECK(length("停办原因")<=20),
  "开采方式" TEXT(20) CHECK(length("开采方式")<=20),
  "剥离系数" DOUBLE,
  "矿体总数" INTEGER,
  "总厚度" DOUBLE,
  "主矿体名称" TEXT(20) CHECK(length("主矿体名称")<=20),
  "主矿体形态" TEXT(20) CHECK(length("主矿体形态")<=20),
  "主矿体长度" TEXT(12) CHECK(length("主矿体长度")<=12),
  "主矿体宽度" TEXT(12) CHECK(length("主矿体宽度")<=12),
  "主矿体倾向" TEXT(7) CHECK(length("主矿体倾向")<=7),
  "主矿体厚度" TEXT(12) CHECK(length("主矿体厚度")<=12),
  "主矿体倾角" TEXT(7) CHECK(length("主矿体倾角")<=7),
  "矿体最小埋深" DOUBLE,
  "矿体最大埋深" DOUBLE,
  "有益有害指标" TEXT(255) CHECK(length("有益有害指标")<=255),
  "截止日期" TEXT(20) CHECK(length("截止日期")<=20),
  "原登记号" TEXT(255) CHECK(length("原登记号")<=255),
  "备注" TEXT(255) CHECK(length("备注")<=255),
  "东经起" DOUBLE,
  "东经止" DOUBLE,
  "北纬起" DOUBLE,
  "北纬止" DOUBLE
);
CREATE INDEX "停办_行政区代码" ON "停办" ("行政区代码");
-- The mining-area tree reads every registration by mining area and mine;
-- with the names and the number in the index it reads the index alone,
-- instead of fetching each row of 停办 in index order.
CREATE INDEX "停办_矿区编号_所属矿山编号_登记号" ON "停办" ("矿区编号", "所属矿山编号", "登记号", "矿区名称", "矿山名称");

-- Closure report, its review and filing: one row per registration.
CREATE TABLE "报告" (
  "登记号" TEXT(13) NOT NULL PRIMARY KEY CHECK(length("登记号")<=13),
  "报告名称" TEXT(50) CHECK(length("报告名称")<=50),
  "勘查单位" TEXT(50) CHECK(length("勘查单位")<=50),
  "报告提交日期" TEXT(20) CHECK(length("报告提交日期")<=20),
  "提交评审原因" TEXT(50) CHECK(length("提交评审原因")<=50),
  "汇交证书号" TEXT(20) CHECK(length("汇交证书号")<=20),
  "评审机构" TEXT(50) CHECK(length("评审机构")<=50),
  "评审日期" TEXT(20) CHECK(length("评审日期")<=20),
  "评审文号" TEXT(50) CHECK(length("评审文号")<=50),
  "评审结论" TEXT(100) CHECK(length("评审结论")<=100),
  "评估师" TEXT(50) CHECK(length("评估师")<=50),
  "备案机关" TEXT(50) CHECK(length("备案机关")<=50),
  "备案日期" TEXT(20) CHECK(length("备案日期")<=20),
  "备案文号" TEXT(50) CHECK(length("备案文号")<=50),
  "未用原因1码" LONG,
  "未用原因2码" LONG,
  "未用原因3码" LONG
);

-- Areas, elevations and the two corner-point texts: one row per registration.
CREATE TABLE "坐标" (
  "登记号" TEXT(13) NOT NULL PRIMARY KEY CHECK(length("登记号")<=13),
  "矿权面积" DOUBLE,
  "矿权最低标高" DOUBLE,
  "矿权最高标高" DOUBLE,
  "计算面积" DOUBLE,
  "计算最低标高" DOUBLE,
  "计算最高标高" DOUBLE,
  "矿权坐标" LONGTEXT,
  "计算坐标" LONGTEXT
);

-- Ore-quality rows, many per registration. The column order is fixed: the
-- repair of ore types and grades copies rows back by position.
CREATE TABLE "质量" (
  "登记号" TEXT(13) CHECK(length("登记号")<=13),
  "矿产代码" LONG,
  "统计对象" INTEGER,
  "矿石类型" TEXT(255) CHECK(length("矿石类型")<=255),
  "矿石品级" TEXT(255) CHECK(length("矿石品级")<=255),
  "组分名" TEXT(50) CHECK(length("组分名")<=50),
  "组分值" DOUBLE,
  "组分单位" TEXT(20) CHECK(length("组分单位")<=20),
  "均值标识" BOOLEAN NOT NULL DEFAULT 0,
  "显示序号" INTEGER
);
CREATE INDEX "质量_登记号_矿产代码_统计对象" ON "质量" ("登记号", "矿产代码", "统计对象");
CREATE INDEX "质量_登记号_显示序号" ON "质量" ("登记号", "显示序号");

-- Reserve rows, many per registration. The column order is fixed, as for 质量.
CREATE TABLE "资源储量" (
  "登记号" TEXT(13) CHECK(length("登记号")<=13),
  "矿产代码" LONG,
  "统计对象" INTEGER,
  "矿石类型" LONG,
  "矿石品级" INTEGER,
  "储量类型" TEXT(10) CHECK(length("储量类型")<=10),
  "金属量1" DOUBLE,
  "矿石量1" DOUBLE,
  "基础储量类型" TEXT(10) CHECK(length("基础储量类型")<=10),
  "金属量2" DOUBLE,
  "矿石量2" DOUBLE,
  "资源量类型" TEXT(10) CHECK(length("资源量类型")<=10),
  "金属量3" DOUBLE,
  "矿石量3" DOUBLE,
  "矿产组合码" INTEGER,
  "矿产组合" TEXT(50) CHECK(length("矿产组合")<=50),
  "原登记号" TEXT(50) CHECK(length("原登记号")<=50),
  "显示序号" INTEGER,
  "扣矿区编号" TEXT(20) CHECK(length("扣矿区编号")<=20),
  "扣登记分类编号" TEXT(20) CHECK(length("扣登记分类编号")<=20)
);
CREATE INDEX "资源储量_登记号_矿产代码_统计对象_矿石类型_矿石品级" ON "资源储量" ("登记号", "矿产代码", "统计对象", "矿石类型", "矿石品级");

-- Exploration registrations (kept, copied and checked, never edited here).
CREATE TABLE "查明" (
  "登记号" TEXT(13) NOT NULL PRIMARY KEY CHECK(length("登记号")<=13),
  "探矿权人" TEXT(50) CHECK(length("探矿权人")<=50),
  "矿区名称" TEXT(50) CHECK(length("矿区名称")<=50),
  "矿区编号" TEXT(9) CHECK(length("矿区编号")<=9),
  "行政区代码" LONG
);
CREATE INDEX "查明_行政区代码" ON "查明" ("行政区代码");

-- Occupied-reserves registrations: the 停办 columns without capacities, the
-- two closure dates and the closure reason.
CREATE TABLE "占用" (
  "登记号" TEXT(13) NOT NULL PRIMARY KEY CHECK(length("登记号")<=13),
  "采矿权人" TEXT(50) CHECK(length("采矿权人")<=50),
  "行政区代码" LONG,
  "通讯地址" TEXT(50) CHECK(length("通讯地址")<=50),
  "邮政编码" TEXT(6) CHECK(length("邮政编码")<=6),
  "电话号码" TEXT(13) CHECK(length("电话号码")<=13),
  "电子邮箱" TEXT(30) CHECK(length("电子邮箱")<=30),
  "矿区名称" TEXT(50) CHECK(length("矿区名称")<=50),
  "矿山名称" TEXT(50) CHECK(length("矿山名称")<=50),
  "矿区编号" TEXT(9) CHECK(length("矿区编号")<=9),
  "所属矿山编号" INTEGER,
  "经济类型码" LONG,
  "经济类型" TEXT(50) CHECK(length("经济类型")<=50),
  "县城名" TEXT(22) CHECK(length("县城名")<=22),
  "方位" DOUBLE,
  "至县直距" DOUBLE,
  "中心点X坐标" DOUBLE,
  "中心点Y坐标" DOUBLE,
  "东经起" DOUBLE,
  "东经止" DOUBLE,
  "北纬起" DOUBLE,
  "北纬止" DOUBLE,
  "开采方式" TEXT(20) CHECK(length("开采方式")<=20),
  "剥离系数" DOUBLE,
  "矿体总数" INTEGER,
  "总厚度" DOUBLE,
  "主矿体名称" TEXT(20) CHECK(length("主矿体名称")<=20),
  "主矿体形态" TEXT(20) CHECK(length("主矿体形态")<=20),
  "主矿体长度" TEXT(12) CHECK(length("主矿体长度")<=12),
  "主矿体宽度" TEXT(12) CHECK(length("主矿体宽度")<=12),
  "主矿体厚度" TEXT(12) CHECK(length("主矿体厚度")<=12),
  "主矿体倾向" TEXT(7) CHECK(length("主矿体倾向")<=7),
  "主矿体倾角" TEXT(7) CHECK(length("主矿体倾角")<=7),
  "矿体最小埋深" DOUBLE,
  "矿体最大埋深" DOUBLE,
  "有益有害指标" TEXT(255) CHECK(length("有益有害指标")<=255),
  "截止日期" TEXT(20) CHECK(length("截止日期")<=20),
  "原登记号" TEXT(255) CHECK(length("原登记号")<=255),
  "备注" TEXT(255) CHECK(length("备注")<=255)
);
CREATE INDEX "占用_行政区代码" ON "占用" ("行政区代码");
CREATE INDEX "占用_矿区编号_所属矿山编号" ON "占用" ("矿区编号", "所属矿山编号");

-- Overlaid-reserves registrations.
CREATE TABLE "压覆" (
  "登记号" TEXT(13) NOT NULL PRIMARY KEY CHECK(length("登记号")<=13),
  "建设单位" TEXT(50) CHECK(length("建设单位")<=50),
  "矿区编号" TEXT(9) CHECK(length("矿区编号")<=9),
  "所属矿山编号" INTEGER,
  "矿区名称" TEXT(50) CHECK(length("矿区名称")<=50),
  "行政区代码" LONG
);
CREATE INDEX "压覆_行政区代码" ON "压覆" ("行政区代码");

-- General code lists, one list per 表号. Rows with 表内码 0 name their list
-- and are never offered. 代码 is unique across all lists: the mineral
-- categories carry their category code, other rows 表号 × 1000 + 表内码.
CREATE TABLE "cb01" (
  "表号" INTEGER,
  "表内码" INTEGER,
  "名称" TEXT(50) CHECK(length("名称")<=50),
  "代码" LONG
);
CREATE INDEX "cb01_表号_表内码" ON "cb01" ("表号", "表内码");
CREATE INDEX "cb01_代码" ON "cb01" ("代码");

-- Ore types per mineral.
CREATE TABLE "cb02" (
  "矿产代码" LONG,
  "矿石类型" LONG,
  "矿石类型名称" TEXT(50) CHECK(length("矿石类型名称")<=50)
);
CREATE INDEX "cb02_矿产代码_矿石类型" ON "cb02" ("矿产代码", "矿石类型");

-- Ore grades per mineral (coal: 1958 brands below 14, 1986 brands from 14).
CREATE TABLE "cb03" (
  "矿产代码" LONG,
  "矿石品级" LONG,
  "矿石品级名称" TEXT(50) CHECK(length("矿石品级名称")<=50)
);
CREATE INDEX "cb03_矿产代码_矿石品级" ON "cb03" ("矿产代码", "矿石品级");

-- Quality components per mineral.
CREATE TABLE "cb04" (
  "矿产代码" LONG,
  "品质" TEXT(50) CHECK(length("品质")<=50),
  "品质名" TEXT(50) CHECK(length("品质名")<=50),
  "品质单位名" TEXT(20) CHECK(length("品质单位名")<=20)
);
CREATE INDEX "cb04_矿产代码" ON "cb04" ("矿产代码");

-- Resource and reserve categories.
CREATE TABLE "cb05" (
  "代码" TEXT(10) CHECK(length("代码")<=10),
  "名称" TEXT(50) CHECK(length("名称")<=50),
  "类别" TEXT(20) CHECK(length("类别")<=20)
);
CREATE INDEX "cb05_代码" ON "cb05" ("代码");

-- Minerals and their statistical objects; 计算单位标识 0: ore amount only.
CREATE TABLE "cb06" (
  "矿产类别" LONG,
  "矿产代码" LONG,
  "矿产名称" TEXT(50) CHECK(length("矿产名称")<=50),
  "统计对象" INTEGER,
  "计算对象名称" TEXT(50) CHECK(length("计算对象名称")<=50),
  "金属量单位" TEXT(20) CHECK(length("金属量单位")<=20),
  "矿石量单位" TEXT(20) CHECK(length("矿石量单位")<=20),
  "计算单位标识" INTEGER
);
CREATE INDEX "cb06_矿产代码_统计对象" ON "cb06" ("矿产代码", "统计对象");
CREATE INDEX "cb06_矿产类别_矿产代码" ON "cb06" ("矿产类别", "矿产代码");

-- Mine sizes.
CREATE TABLE "cb07" (
  "代码" LONG,
  "名称" TEXT(50) CHECK(length("名称")<=50)
);
CREATE INDEX "cb07_代码" ON "cb07" ("代码");

-- Administrative divisions: DM xx0000 a province, xxxx00 a city, else a county.
CREATE TABLE "cb08" (
  "DM" LONG NOT NULL PRIMARY KEY,
  "MC" TEXT(50) CHECK(length("MC")<=50)
);

-- Mining methods.
CREATE TABLE "cb09" (
  "代码" LONG,
  "名称" TEXT(50) CHECK(length("名称")<=50)
);
CREATE INDEX "cb09_代码" ON "cb09" ("代码");

-- Stages of geological work.
CREATE TABLE "cb10" (
  "代码" LONG,
  "名称" TEXT(50) CHECK(length("名称")<=50)
);
CREATE INDEX "cb10_代码" ON "cb10" ("代码");

-- Mine production states.
CREATE TABLE "cb11" (
  "代码" LONG,
  "名称" TEXT(50) CHECK(length("名称")<=50)
);
CREATE INDEX "cb11_代码" ON "cb11" ("代码");

-- Reasons for closing a mine.
CREATE TABLE "cb12" (
  "代码" LONG,
  "名称" TEXT(50) CHECK(length("名称")<=50)
);
CREATE INDEX "cb12_代码" ON "cb12" ("代码");

-- Units of measurement.
CREATE TABLE "cb13" (
  "代码" LONG,
  "名称" TEXT(20) CHECK(length("名称")<=20),
  "说明" TEXT(50) CHECK(length("说明")<=50)
);
CREATE INDEX "cb13_代码" ON "cb13" ("代码");

-- Parameters of the installation: one row; 省代码 Null until a province is set.
CREATE TABLE "参数表" (
  "省代码" LONG
);

-- Version of the database's word lists, compared at start-up and before imports.
CREATE TABLE "数据库参数" (
  "版本号" TEXT(20) CHECK(length("版本号")<=20)
);
