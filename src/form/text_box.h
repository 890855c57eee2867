#pragma once
// A data box of the form: one widget for single-line and multi-line boxes,
// so that loading, saving and the entry rules treat every box alike.
// Single-line boxes edit in a QLineEdit, multi-line boxes in a plain-text
// QTextEdit (lines set a little closer than the face's own spacing, so that
// a box two lines high shows two lines); the box forwards the focus to its
// editor and carries the tool-tip (the bound column) and the "tag" property.
#include <QWidget>

class QLineEdit;
class QTextEdit;

class Text_Box : public QWidget {
    Q_OBJECT
    // Code that handles widgets generically reads and writes the text through
    // the user property.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
public:
    explicit Text_Box(bool multiLine, QWidget *parent = nullptr);

    bool Multi_Line() const { return plain_ != nullptr; }

    // The text; in a multi-line box line breaks are CR LF, as the stored
    // texts have them. Text set by the program is kept whole, also beyond
    // the maximum length.
    QString text() const;
    void setText(const QString &text);
    // Sets a text the user chose through a control of the form (a picked
    // region): it is held to the maximum length, as typing is.
    void Set_Typed_Text(const QString &text);

    // Maximum number of characters (a CR LF counts two); 0 means no limit.
    // It limits what the user types or pastes: an edit never makes the text
    // longer than the limit, or than the text already was when it is longer
    // (a stored value shown whole may be shortened, not lengthened).
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    // Locked: the text can be read and selected but not changed.
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // 0 left, 1 right, 2 centre.
    int alignment() const { return alignment_; }
    void setAlignment(int alignment);

    // Caret position in the text (CR LF counts two in multi-line boxes).
    int cursorPosition() const;
    void setCursorPosition(int position);

    // The editing widget: key presses, focus and typing arrive there.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return line_; }   // null in a multi-line box
    QTextEdit *textEdit() const { return plain_; }  // null in a single-line box

    // Underline style: no frame, a rule along the bottom edge (boxes that
    // are underlined on paper).
    void setUnderlined(bool underlined);

signals:
    // Every change of the text, typed, pasted or set by code.
    void textChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Apply_Style();
    void Plain_Changed();
    void Close_Lines();

    QLineEdit *line_ = nullptr;
    QTextEdit *plain_ = nullptr;
    int maxLength_ = 0;
    int alignment_ = 0;
    bool underlined_ = false;
    bool adjusting_ = false;
    bool setting_ = false;  // the program is setting the text
    QString lastText_;      // the text as last announced (stored form)
    QString given_;         // multi-line: the text last set by the program,
    QString givenPlain_;    // and the editor's plain text it became,
    int givenRevision_ = -1;  // the document's revision and undo steps then
    int givenUndo_ = -1;
};
