#pragma once
// A registration database with registrations filed under county, city and
// province codes, a code missing from cb08, a Null code, mines with one and
// with several registrations, and registrations outside the mining-area
// trees; and, for the window tests, the real form window with the navigator
// plugged in and the registration store working on it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "platform/msgbox.h"
#include "support/fixtures.h"

class QTreeWidget;
class NewTab;

// One registration: its 停办 row (an invalid region or mine number is Null)
// and whether it has a 登记 row.
struct Nav_Reg {
    QString djh;
    QVariant region;
    QVariant areaNumber;
    QString areaName;
    QVariant mineNumber;
    QString mineName;
    QString holder;
    bool inDengji = true;
    bool inTingban = true;
};

// The registrations of the fixture.
const QList<Nav_Reg> &Nav_Fixture_Regs();

// The tree as lines: two blanks per level, the text, the key in [] and the
// tag in {} when there is one.
QStringList Dump(QTreeWidget *tree);
// The key of the selected node, or "(none)".
QString Selected_Key(QTreeWidget *tree);

class NavDbTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void Add(const Nav_Reg &reg);
    void Add_Reserve(const QString &djh, int mineral, int row);

    std::unique_ptr<MsgBox_Test::Scope> boxes_;
};

// The form window, loaded, with the navigator and the registration store
// plugged in; the main window for the toolbar.
class NavFormTest : public NavDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Chooses a mode as the user does (the selector's item).
    void Choose_Mode(const QString &mode);
    // Clicks a node of a tree as the user does (mouse press and release on it).
    void Click(QTreeWidget *tree, const QString &key);
    bool Form_Locked() const;
    bool Button(const QString &key) const;
    QString Shown_Djh() const;  // the number box of the cover page

    NewTab *form_ = nullptr;
};
