#pragma once
// FrmEdit "停办矿产资源储量编辑": the modal dialog of the mineral rows of one
// registration. Each grid row stands for one key of the reserve and quality
// rows (reserve_rows.h) and shows the names of its codes and whether quality
// and reserve rows are stored for it. A row is filled cell by cell through a
// small button on the clicked cell: the mineral tree (column 1), pick lists
// (矿产组合, 矿石类型, 矿石品级) and the two sub-dialogs FrmKszl (column 6)
// and FrmZycl (column 7). Every change is written to the database at once.
//
// The grid keeps the flex-grid addressing of the rows: grid row 0 is the
// title row (the table's header), grid row r (from 1) is table row r − 1;
// grid column c is table column c, column 0 holding the row number.
#include <QDialog>
#include <QString>
#include <QVector>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class Mineral_Code_Tree;
struct Mineral_Pick;
struct Row_Key;

class FrmEdit : public QDialog {
    Q_OBJECT
public:
    static QString Caption_Text() { return QStringLiteral("停办矿产资源储量编辑"); }
    static QString Task_Text() { return QStringLiteral("资源储量编辑..."); }
    static QStringList Column_Titles();

    // Loads the dialog for the registration djh (its rows on DB_Conn):
    // lays out the grid, loads the mineral tree, the combination list and
    // the rows. FrmEdit_Open is -1 from here until the dialog is destroyed.
    explicit FrmEdit(const QString &djh, QWidget *parent = nullptr);
    ~FrmEdit() override;

    const QString &DJH() const { return djh_; }

    // --- Controls ----------------------------------------------------------
    QTableWidget *MSFlexGrid1() const { return grid_; }
    QPushButton *Command1() const { return command1_; }  // the cell button
    Mineral_Code_Tree *TreeView1() const { return tree_; }
    QListWidget *List1(int i) const { return lists_[i]; }        // 0 组合, 1 类型, 2 品级
    QPushButton *Command2(int i) const { return command2_[i]; }  // 0 删 除, 1 退  出, 2 插入行

    // --- The grid as rows and columns --------------------------------------
    int Rows() const;  // grid rows including the title row
    QString TextMatrix(int row, int col) const;
    void Set_TextMatrix(int row, int col, const QString &text);
    qint32 Code_Array(int row, int col) const;
    void Set_Code_Array(int row, int col, qint32 code);
    // The current cell (grid row and column); row 0 when none is chosen.
    int Row() const;
    int Col() const;
    void Set_Current_Cell(int row, int col);
    int Repeat_Row() const { return repeatRow_; }

    // --- Loading -------------------------------------------------------------
    void Init_EditFlex(int dataRows = 25);
    void Clear_Code_Array();
    void Load_Edit_Rows();
    // Appends the items of one list of a code table to a list box.
    static void Load_dic_List1(qint16 tableNo, QListWidget *list, const QString &codeTable);

    // --- Cells and pickers ---------------------------------------------------
    // The grid's Click on the current cell: hides the pickers, sets the row
    // buttons, places or hides the cell button.
    void MSFlexGrid1_Click();
    // Clicks the cell (makes it current, then runs the Click).
    void Click_Cell(int row, int col);
    void Command1_Click();
    void Load_Kslx_List(int index);
    void List1_Click(int index);  // the list's current item
    bool Check_Row_Repeat(int index, qint32 code);
    void Tree_Picked(const Mineral_Pick &pick);

    // --- Row commands ----------------------------------------------------------
    void Command2_Click(int index);
    void Update_Row_Codes(int which, qint32 code, const QString &name);

    // Esc and the close box take the way of "退  出".
    void reject() override;

protected:
    // Esc closes an open tree or pick list only.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Build_Controls();
    int Grid_Data_Rows() const;
    QRect Cell_Rect(int row, int col) const;  // in dialog coordinates
    void Place_Picker(QWidget *picker, int width, int height);
    void Hide_Pickers();
    void Set_Row_Buttons(bool enabled);
    bool Ask_Unsaved_Rows();
    void Insert_Row();
    void Delete_Row();
    void Renumber();
    void Hand_Over_Row(int row);
    void Open_Kszl();
    void Open_Zycl();
    Row_Key Key_Of_Row(int row) const;
    bool Is_Mean_Row(int row) const;
    bool Row_Filled(int row) const;

    QString djh_;
    QTableWidget *grid_ = nullptr;
    QPushButton *command1_ = nullptr;
    Mineral_Code_Tree *tree_ = nullptr;
    std::array<QListWidget *, 3> lists_{};
    std::array<QPushButton *, 3> command2_{};
    QLabel *label1_ = nullptr;
    QVector<std::array<qint32, 9>> codes_;  // Code_Array by grid row
    // Mean rows: the descriptions of their run, by grid row.
    QVector<QPair<QString, QString>> runs_;
    int repeatRow_ = 0;
};

// Runs FrmEdit modally for the registration djh. When `parent` is the
// registration form window (or inside it), its reserves-and-quality summary
// is rebuilt for djh after the dialog has closed.
void Show_FrmEdit(QWidget *parent, const QString &djh);

// Makes the "编辑" button (Command2) of every registration form window open
// FrmEdit for Cur_DJH and refresh the summary afterwards. Call once before
// the form window is created.
void Attach_Reserves_Editor();
