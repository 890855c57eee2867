#pragma once
// A stand-in for the registration form window built from the form's page
// description (every data box with its column, page and length; the choice
// controls with their click rules), a main window for the toolbar and the
// menu, a copy of the template as the registration database, and a small
// statistics database.
#include <QCheckBox>
#include <QComboBox>
#include <QList>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

#include "coordinates/coord_grid.h"
#include "platform/msgbox.h"
#include "records/dj_form.h"
#include "support/fixtures.h"

class Fake_Form : public DJ_Form {
public:
    Fake_Form();
    ~Fake_Form() override;

    QList<QWidget *> Boxes(const QString &array) const override;
    int Page_Of_Box(const QString &array, int index) const override;
    void Show_Page(int page) override;
    QList<QComboBox *> Combo5() const override { return combo5_; }
    QList<QComboBox *> Combo1() const override { return combo1_; }
    QList<QCheckBox *> Check11() const override { return check11_; }
    QList<QCheckBox *> Check12() const override { return check12_; }
    QList<QCheckBox *> Check1() const override { return check1_; }
    QAbstractButton *Command2() const override { return command2_; }
    QAbstractButton *Command7() const override { return command7_; }
    QTreeWidget *TvmDataList() const override { return list_; }
    QComboBox *cobNavigate() const override { return mode_; }
    void Single_List_Layout() override { ++layouts; }
    Coord_Grid &Area_Grid(int index) override { return grids_[index]; }
    void Area_Grid_Changed(int) override {}
    void Init_Flex(int index) override;
    void KnPic_Paint() override { ++paints; }
    void view_zycl(const QString &djh) override { zycl << djh; }
    void Init_Zycl_Flex() override { ++zyclInits; }
    QString Caption() const override { return QStringLiteral("停办矿产资源储量登记书"); }

    // Conveniences for tests.
    QWidget *Box(const QString &array, int index) const { return Boxes(array).value(index); }
    QString Text(const QString &array, int index) const { return Box_Text(Box(array, index)); }
    void Type(const QString &array, int index, const QString &text) const { Set_Box_Text(Box(array, index), text); }
    int Shown_Page() const { return pages_->currentIndex(); }
    QWidget *Window() const { return window_.get(); }

    int layouts = 0, paints = 0, zyclInits = 0;
    QStringList zycl;

private:
    std::unique_ptr<QWidget> window_;
    QStackedWidget *pages_ = nullptr;
    QHash<QString, QList<QWidget *>> boxes_;
    QHash<QString, QList<int>> boxPages_;
    QList<QComboBox *> combo5_, combo1_;
    QList<QCheckBox *> check11_, check12_, check1_;
    QPushButton *command2_ = nullptr, *command7_ = nullptr;
    QTreeWidget *list_ = nullptr;
    QComboBox *mode_ = nullptr;
    Coord_Grid grids_[2];
};

// Builds a statistics database at `path`: KCL_KS, KCL_ZYCL and KCL_SJKCS
// with BBH "1.44"; mines are rows of KCL_KS (KQBH, DJFLBH, ND).
struct Stats_Mine {
    QString kqbh;
    int djflbh;
    int nd;
};
void Make_Stats_Database(const QString &path, const QList<Stats_Mine> &mines);

class RecordsTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows of a table for a number, as "column=value" texts of the named columns.
    int Count(const QString &table, const QString &djh);
    QVariant Value(const QString &table, const QString &djh, const QString &column);
    // Adds a bare registration (登记 and 停办 rows) under a number.
    void Add_Registration(const QString &djh);

    std::unique_ptr<Fake_Form> form_;
    std::unique_ptr<MsgBox_Test::Scope> boxes_;
};
