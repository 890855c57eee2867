#pragma once
// FrmCode "数据词表": a read-only browser of the registration database's code
// tables. Choosing a table in the list shows all its rows in the grid.
#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;
class QTableWidget;

// The tables offered, in the list's order: cb01 cb02 cb03 cb04 cb05 cb06 cb08
// cb09 cb13.
QStringList Code_Table_Names();

class FrmCode : public QDialog {
public:
    explicit FrmCode(QWidget *parent = nullptr);

    // The list of table names under "代码分类", the grid of the frame "浏览"
    // and the button "退  出".
    QListWidget *List2() const { return list2_; }
    QTableWidget *MSFlex1() const { return grid_; }
    QPushButton *Command2() const { return command2_; }

    // Fills List2 with the table names.
    void Load_Code_Tables();

    // Shows every row of a code table of DB_Conn in the grid, in the table's
    // own order. The grid has one column more than the table has fields:
    // column 0 is an empty narrow column, column c the field c - 1, headed
    // by its name (bold, italic, centred). Data rows follow the header, the
    // first one made current. Only the names of Code_Table_Names() are
    // shown; a table the database cannot read shows the error box and leaves
    // the grid empty. Returns whether the table was shown.
    bool Show_Code_Table(const QString &tableName);

private:
    QListWidget *list2_ = nullptr;
    QTableWidget *grid_ = nullptr;
    QPushButton *command2_ = nullptr;
};
