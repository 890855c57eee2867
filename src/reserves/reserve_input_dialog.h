#pragma once
// The frame the two input dialogs of one mineral row share, FrmKszl
// "矿石质量输入" and FrmZycl "资源储量输入": a fixed modal tool window in the
// reserves font, centred on the screen, with the white banner and a line of
// explanation under it; 保 存, 删 除 and 退 出 under a rule; 保 存 turned on
// by the user's first change, unless the stored rows could not be read, when
// neither 保 存 nor 删 除 does anything; a question before closing over
// unsaved changes; Esc, which closes nothing; and a click on the dialog,
// which hides its pick lists.
#include <QDialog>
#include <QString>

#include <array>
#include <vector>

#include "reserves/reserve_rows.h"

class QPushButton;

class Reserve_Input_Dialog : public QDialog {
    Q_OBJECT
public:
    QPushButton *Command1(int i) const { return command1_[i]; }  // 0 保 存, 1 删 除, 2 退 出
    // 保 存 (the check, then the save), 删 除 or 退 出; after a failed read
    // only 退 出.
    void Command1_Click(int index);
    // Whether the dialog holds unsaved changes.
    virtual bool Changed() const = 0;
    // With unsaved changes, closes only on the user's word.
    void done(int result) override;

protected:
    struct Look {
        QString Name;     // the object name
        QString Caption;  // the window's caption
        int Width = 0;    // the client size in twips
        int Height = 0;
        QString Band_Title;   // the banner's title
        QString Explanation;  // the text under the banner
        int Explanation_Width = 0;
        QString Subject;  // what the question before closing names
    };
    // Makes the window, its banner and the explanation; the dialog adds
    // its own controls after them.
    Reserve_Input_Dialog(const QString &djh, const Look &look, QWidget *parent);

    // The rule over the buttons `ruleTop` twips down and the three buttons
    // at `top`, their left edges at `lefts`.
    void Add_Command_Buttons(int ruleTop, const std::array<int, 3> &lefts, int top);
    // A save replaces every stored row of the key by the `lines` shown: with
    // more rows stored it shows `refusal` (%1 the rows, %2 the lines) and
    // gives false.
    bool Stored_Rows_Fit(int lines, const QString &refusal) const;
    // A box's text changed: false while the dialog fills its boxes itself;
    // otherwise 保 存 goes on (not after a failed read) and true.
    bool Box_Edited();

    // What 保 存 and 删 除 run.
    virtual bool Check_Input() = 0;
    virtual void Save() = 0;
    virtual void Delete() = 0;
    // Hides the pick lists and their button.
    virtual void Hide_Pick_Lists() = 0;

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    QString djh_;
    std::array<QPushButton *, 3> command1_{};
    bool filling_ = false;          // the dialog itself is writing into its boxes
    int storedCount_ = 0;           // rows of the key read last
    bool loadFailed_ = false;       // the last read failed: no save, no delete
    std::vector<Shown_Row> shown_;  // the rows the lines show (rowid 0: none)

private:
    int widthTwips_ = 0;
    QString subject_;
};
