/*
 * Builds an in-memory registration form from the control descriptions and wraps each test in a
 * fresh program folder, database and main window. The form's constructor creates the data boxes
 * first, because the combos and check groups connected later write their choice into those boxes
 * through Box(). Each edit to a data box then passes through Changed, which enables the save
 * button unless the form is being filled. SetUp installs the form as the current one after the
 * globals are reset and the database is open, and TearDown withdraws it before destroying it.
 */
#include "records_fixture.h"

#include <QVBoxLayout>

#include "common/numbers.h"
#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/text_box.h"
#include "platform/controls.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/code_combos.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

// Probes indexes upward from 0 until Find_Control finds nothing, so a control array must be
// numbered without gaps: with indexes 0, 1 and 3 the result is 2. An unknown name gives 0.
int Count_Of(const QString &name)
{
    int n = 0;
    while (Find_Control(name, n))
        ++n;
    return n;
}

// Filling_Form keeps text set by a program load from counting as an edit; otherwise opening a
// record would already enable SAVE.
void Changed()
{
    if (Filling_Form)
        return;
    Set_Toolbar_Button(QStringLiteral("SAVE"), true);
}

}  // namespace

Fake_Form::Fake_Form() : window_(std::make_unique<QWidget>())
{
    window_->setWindowTitle(Caption());
    auto *layout = new QVBoxLayout(window_.get());
    mode_ = new QComboBox(window_.get());
    mode_->addItems({QStringLiteral("登记号"), QStringLiteral("行政区-->登记号"), QStringLiteral("行政区-->矿山"),
                     QStringLiteral("矿山-->登记号")});
    // Adding items to an empty combo box selects the first one, so the selection is cleared to
    // start with no mode chosen.
    mode_->setCurrentIndex(-1);
    list_ = new QTreeWidget(window_.get());
    list_->setHeaderHidden(true);
    pages_ = new QStackedWidget(window_.get());
    layout->addWidget(mode_);
    layout->addWidget(list_);
    layout->addWidget(pages_);
    QWidget *page[4];
    for (int p = 0; p < 4; ++p) {
        page[p] = new QWidget;
        new QVBoxLayout(page[p]);
        pages_->addWidget(page[p]);
    }

    for (const QString &array : DJ_Box_Arrays) {
        for (int i = 0; i < Data_Box_Count(array); ++i) {
            const Control_Desc *c = Find_Control(array, i);
            // The page number indexes page[] directly, so it must lie between 0 and 3 for each
            // described control.
            const int p = Page_Of_Control(array, i);
            // The form's own data box, with its limit.
            auto *box = new Text_Box(c->multi_line);
            if (c->max_length > 0)
                box->setMaxLength(c->max_length);
            QObject::connect(box, &Text_Box::textChanged, Changed);
            box->setObjectName(c->Full_Name());
            box->setToolTip(c->tool_tip);
            box->setEnabled(c->enabled);
            // Adding to the layout gives the box its page as parent. This has to precede
            // setVisible, since showing a parentless widget would open it as a window of its own.
            page[p]->layout()->addWidget(box);
            box->setVisible(c->visible);
            // Both lists grow together, so the same array name and index find a box and its page.
            boxes_[array].append(box);
            boxPages_[array].append(p);
        }
    }
    // The holder's name is copied to its read-only twin on page 1, also while filling.
    QObject::connect(static_cast<Text_Box *>(Box(QStringLiteral("Kn2Data"), 0)), &Text_Box::textChanged,
                     [this](const QString &t) { Set_Box_Text(Box(QStringLiteral("Kn2Data"), 2), t); });

    auto combo = [&](const QString &name, int index, const QString &column) {
        auto *c = new QComboBox;
        c->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(index));
        c->setToolTip(column);
        page[Page_Of_Control(name, index)]->layout()->addWidget(c);
        return c;
    };
    QComboBox *economy = combo(QStringLiteral("Combo5"), 0, QStringLiteral("经济类型码"));
    QComboBox *shape = combo(QStringLiteral("Combo5"), 1, QStringLiteral("主矿体形态"));
    QComboBox *reason = combo(QStringLiteral("Combo1"), 0, QStringLiteral("提交评审原因"));
    Load_Code_Combo(46, economy, QStringLiteral("cb01"));
    Load_Name_Combo(25, shape, QStringLiteral("cb01"));
    Load_Name_Combo(30, reason, QStringLiteral("cb01"));
    // Cleared before the handlers below are connected, so this reset writes nothing into the data
    // boxes.
    for (QComboBox *c : {economy, shape, reason})
        c->setCurrentIndex(-1);
    combo5_ = {economy, shape};
    combo1_ = {reason};
    // Splits an entry at its first dot: for "3. Name", p is 1 and mid(3) puts "Name" in box 9,
    // while box 10 gets the number Val reads from the text. Without a dot, as when the selection
    // is cleared, both boxes are emptied.
    QObject::connect(economy, &QComboBox::currentIndexChanged, [this, economy](int) {
        const QString t = economy->currentText().trimmed();
        const int p = t.indexOf(QLatin1Char('.'));
        Set_Box_Text(Box(QStringLiteral("Kn2Data"), 9), p < 0 ? QString() : t.mid(p + 2));
        Set_Box_Text(Box(QStringLiteral("Kn2Data"), 10), p < 0 ? QString() : Num_Text(Val(t)));
    });
    QObject::connect(shape, &QComboBox::currentIndexChanged,
                     [this, shape](int) { Set_Box_Text(Box(QStringLiteral("Kn2Data"), 33), shape->currentText()); });
    QObject::connect(reason, &QComboBox::currentIndexChanged, [this, reason](int) {
        Set_Box_Text(Box(QStringLiteral("Kn3Data"), 5), reason->currentText().trimmed());
    });

    // Makes one group of check boxes where at most one stays checked after a click, and target
    // holds the tag of that one. The target box must already exist when this is called.
    auto group = [&](const QString &name, const QString &column, QWidget *target) {
        QList<QCheckBox *> boxes;
        for (int i = 0; i < Count_Of(name); ++i) {
            const Control_Desc *c = Find_Control(name, i);
            auto *b = new QCheckBox(c->caption);
            b->setObjectName(c->Full_Name());
            Set_Tag(b, c->tag);
            if (i == 0)
                b->setToolTip(column);
            page[1]->layout()->addWidget(b);
            boxes.append(b);
        }
        // The clicked signal is used because setChecked does not emit it, so unchecking the others
        // below cannot re-enter this handler and wipe the target. The list is captured by value,
        // as the local one ends with the call.
        for (QCheckBox *b : boxes)
            QObject::connect(b, &QCheckBox::clicked, [b, boxes, target](bool) {
                // Emptied first, so unchecking the active box leaves no value behind.
                Set_Box_Text(target, QString());
                if (!b->isChecked())
                    return;
                for (QCheckBox *other : boxes)
                    if (other != b)
                        other->setChecked(false);
                Set_Box_Text(target, Tag_Of(b).trimmed());
            });
        return boxes;
    };
    check11_ = group(QStringLiteral("Check11"), QStringLiteral("停办原因"), Box(QStringLiteral("Kn2Data"), 27));
    check12_ = group(QStringLiteral("Check12"), QStringLiteral("开采方式"), Box(QStringLiteral("Kn2Data"), 28));
    // One check box for each entry of grids_; Init_Flex pairs them by index.
    for (int i = 0; i < 2; ++i) {
        auto *b = new QCheckBox(QStringLiteral("经纬度坐标"));
        b->setChecked(true);
        page[2]->layout()->addWidget(b);
        check1_.append(b);
    }
    command2_ = new QPushButton(QStringLiteral("编辑"));
    page[3]->layout()->addWidget(command2_);
    command7_ = new QPushButton(QStringLiteral("..."));
    page[0]->layout()->addWidget(command7_);
    Connect_TvmDataList(list_);
}

// Withdraws the global form pointer only if it still refers to this object, so no dangling pointer
// remains and another form installed meanwhile is left alone.
Fake_Form::~Fake_Form()
{
    if (Current_DJ_Form() == this)
        Set_DJ_Form(nullptr);
}

// An unknown array gives an empty list, which makes Box() return null.
QList<QWidget *> Fake_Form::Boxes(const QString &array) const { return boxes_.value(array); }

// Gives -1 for an unknown array or an index out of range.
int Fake_Form::Page_Of_Box(const QString &array, int index) const { return boxPages_.value(array).value(index, -1); }

void Fake_Form::Show_Page(int page) { pages_->setCurrentIndex(page); }

// The index must be 0 or 1. The stored coordinate text is handed over only while that entry is
// marked untouched; otherwise the model gets an empty string.
void Fake_Form::Init_Flex(int index)
{
    grids_[index].degree = check1_[index]->isChecked();
    Init_Flex_Model(grids_[index], Coord_Text,
                    Coord_Kept.untouched[index] ? Coord_Kept.stored[index].toString() : QString());
    // Brings the check box in line with the degree setting the grid holds after the model has been
    // set up.
    check1_[index]->setChecked(grids_[index].degree);
}

void Make_Stats_Database(const QString &path, const QList<Stats_Mine> &mines)
{
    Connection c = Connection::Create(path);
    c.Execute_Script(QStringLiteral(
        "CREATE TABLE KCL_KS (KQBH TEXT(20), DJFLBH LONG, ND LONG, KSMC TEXT(50));"
        "CREATE TABLE KCL_ZYCL (ND LONG, KQBH TEXT(20), DJFLBH LONG, KCDM LONG, TJDX INTEGER, KSLX LONG, "
        "KSPJ INTEGER, ZYCLLB LONG, ZYCLLX TEXT(10), JSL DOUBLE, KSL DOUBLE, KCZHM INTEGER, KCZH TEXT(50));"
        "CREATE TABLE KCL_SJKCS (BBH TEXT(10));"
        "INSERT INTO KCL_SJKCS (BBH) VALUES ('1.44');"));
    // Only three columns are filled, so KSMC stays null, and KCL_ZYCL has no rows until a test
    // adds some.
    for (const Stats_Mine &m : mines)
        c.Execute(QStringLiteral("INSERT INTO KCL_KS (KQBH, DJFLBH, ND) VALUES (?, ?, ?)"), {m.kqbh, m.djflbh, m.nd});
    c.Close();
}

// The base class runs first because the database copy needs its program folder. The template must
// be copied before DB_Conn opens it, and the message box scope is in place before any window is
// built.
void RecordsTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Reset_Shell_Globals();
    Reset_Records_Globals();
    Reset_Coordinates_Globals();
    Reset_Main_Window_Hooks();
    Copy_Template_As(QStringLiteral("djk.mdb"));
    DB_File = QStringLiteral("djk.mdb");
    DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    boxes_ = std::make_unique<MsgBox_Test::Scope>();
    Main_Window();
    form_ = std::make_unique<Fake_Form>();
    Set_DJ_Form(form_.get());
}

// Undoes SetUp largely in reverse. The connection is closed through DB_Conn before the shell
// globals are reset and the base class tears down.
void RecordsTest::TearDown()
{
    Set_DJ_Form(nullptr);
    form_.reset();
    Destroy_Main_Window();
    Reset_Main_Window_Hooks();
    boxes_.reset();
    DB_Conn->Close();
    Reset_Records_Globals();
    Reset_Shell_Globals();
    ProgramFolderTest::TearDown();
}

// Only the number is bound as a parameter; the table name is placed in the SQL text itself, so it
// must be a real table with a 登记号 column.
int RecordsTest::Count(const QString &table, const QString &djh)
{
    return DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE 登记号 = ?").arg(table), {djh}).toInt();
}

QVariant RecordsTest::Value(const QString &table, const QString &djh, const QString &column)
{
    return DB_Conn->Scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE 登记号 = ?").arg(column, table), {djh});
}

// Only the number is set. On a number not used before, Count then gives 1 for each of the two
// tables.
void RecordsTest::Add_Registration(const QString &djh)
{
    DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号) VALUES (?)"), {djh});
}
