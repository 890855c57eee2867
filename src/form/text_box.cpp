#include "form/text_box.h"

#include <QEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

#include "common/text.h"

namespace {
// The stored form of a multi-line text: CR LF line breaks.
QString To_Crlf(const QString &plain)
{
    QString t = plain;
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}
QString From_Crlf(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.remove(QLatin1Char('\r'));
    return t;
}
// Characters of a plain text in its stored form.
int Stored_Length(const QString &plain) { return plain.size() + plain.count(QLatin1Char('\n')); }

// The typing limit of a single-line box. An edit may not make the text
// longer than the limit, or than the text was before the edit when that is
// longer already (a stored value shown whole): characters typed or pasted
// beyond it are left out, from the end of what was inserted. Text set by
// the program is never looked at (the box sets it past the limit).
class Typing_Limit : public QValidator {
public:
    Typing_Limit(const int &limit, const QString &before, const bool &setting, QObject *parent)
        : QValidator(parent), limit_(limit), before_(before), setting_(setting)
    {
    }
    State validate(QString &input, int &pos) const override
    {
        if (setting_ || limit_ <= 0)
            return Acceptable;
        const qsizetype allowed = qMax<qsizetype>(limit_, before_.size());
        const qsizetype excess = input.size() - allowed;
        if (excess > 0 && input.size() > before_.size()) {
            qsizetype from = qMax<qsizetype>(0, pos - excess);
            qsizetype count = qMin(excess, input.size() - from);
            // A character outside the BMP is two UTF-16 units: it is left out
            // whole, never cut in half (half of it is no character at all).
            if (from > 0 && Char_Size(input, from - 1) == 2) {
                --from;
                ++count;
            }
            input.remove(from, count);
            pos = int(from);
        }
        return Acceptable;
    }

private:
    const int &limit_;
    const QString &before_;
    const bool &setting_;
};
}  // namespace

Text_Box::Text_Box(bool multiLine, QWidget *parent) : QWidget(parent)
{
    if (multiLine) {
        plain_ = new QTextEdit(this);
        plain_->setAcceptRichText(false);
        plain_->setLineWrapMode(QTextEdit::WidgetWidth);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain_->setTabChangesFocus(true);
        plain_->document()->setDocumentMargin(1);
        Close_Lines();
        connect(plain_, &QTextEdit::textChanged, this, &Text_Box::Plain_Changed);
    } else {
        line_ = new QLineEdit(this);
        line_->setMaxLength(32767);
        line_->setValidator(new Typing_Limit(maxLength_, lastText_, setting_, line_));
        connect(line_, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (t == lastText_)
                return;
            lastText_ = t;
            emit textChanged(t);
        });
    }
    setFocusProxy(editor());
    setFocusPolicy(editor()->focusPolicy());
    Apply_Style();
}

QWidget *Text_Box::editor() const { return line_ ? static_cast<QWidget *>(line_) : static_cast<QWidget *>(plain_); }

QString Text_Box::text() const
{
    if (line_)
        return line_->text();
    // Until the user edits it, a text set by the program is given back as it
    // was set: line breaks other than CR LF and characters the editor shows
    // in another form (a no-break space, say) stay as they were stored.
    const QString plain = plain_->toPlainText();
    return plain == givenPlain_ ? given_ : To_Crlf(plain);
}

void Text_Box::setText(const QString &text)
{
    // Whole, whatever the limit: a stored value is shown as it is and goes
    // back unchanged unless the user edits it.
    const QScopedValueRollback setting(setting_, true);
    if (line_) {
        // The text it already holds, untouched since (nothing to undo, no
        // selection, not being typed into): laying it out again would show
        // the same, so only the caret goes where setting it puts it.
        if (line_->text() == text && !line_->isModified() && !line_->isUndoAvailable() && !line_->isRedoAvailable()
            && !line_->hasSelectedText() && !line_->hasFocus())
            line_->setCursorPosition(int(text.size()));
        else
            line_->setText(text);
        // A value longer than the box was made for shows from its start.
        if (maxLength_ > 0 && text.size() > maxLength_)
            line_->setCursorPosition(0);
        return;
    }
    QTextDocument *document = plain_->document();
    if (text == given_ && document->revision() == givenRevision_ && document->availableUndoSteps() == givenUndo_
        && document->availableRedoSteps() == 0 && !plain_->hasFocus()) {
        plain_->moveCursor(QTextCursor::Start);
        return;
    }
    adjusting_ = true;
    plain_->setPlainText(From_Crlf(text));
    Close_Lines();
    given_ = text;
    givenPlain_ = plain_->toPlainText();
    adjusting_ = false;
    plain_->moveCursor(QTextCursor::Start);
    Plain_Changed();
    givenRevision_ = document->revision();
    givenUndo_ = document->availableUndoSteps();
}

void Text_Box::Set_Typed_Text(const QString &text)
{
    QString t = text;
    if (maxLength_ > 0 && t.size() > maxLength_)
        t.truncate(maxLength_);
    setText(t);
}

void Text_Box::Close_Lines()
{
    QTextBlockFormat format;
    format.setLineHeight(80, QTextBlockFormat::ProportionalHeight);
    QTextCursor c(plain_->document());
    c.select(QTextCursor::Document);
    c.mergeBlockFormat(format);
}

void Text_Box::setMaxLength(int length) { maxLength_ = qMax(0, length); }

bool Text_Box::isReadOnly() const { return line_ ? line_->isReadOnly() : plain_->isReadOnly(); }

void Text_Box::setReadOnly(bool readOnly)
{
    if (line_)
        line_->setReadOnly(readOnly);
    else
        plain_->setReadOnly(readOnly);
}

void Text_Box::setAlignment(int alignment)
{
    alignment_ = alignment;
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (line_) {
        line_->setAlignment(h | Qt::AlignVCenter);
    } else {
        QTextOption option = plain_->document()->defaultTextOption();
        option.setAlignment(h);
        plain_->document()->setDefaultTextOption(option);
    }
}

int Text_Box::cursorPosition() const
{
    if (line_)
        return line_->cursorPosition();
    const QString before = plain_->toPlainText().left(plain_->textCursor().position());
    return Stored_Length(before);
}

void Text_Box::setCursorPosition(int position)
{
    if (line_) {
        line_->setCursorPosition(position);
        return;
    }
    const QString plain = plain_->toPlainText();
    int stored = 0, i = 0;
    while (i < plain.size() && stored < position) {
        stored += plain[i] == QLatin1Char('\n') ? 2 : 1;
        ++i;
    }
    QTextCursor c = plain_->textCursor();
    c.setPosition(i);
    plain_->setTextCursor(c);
}

void Text_Box::setUnderlined(bool underlined)
{
    underlined_ = underlined;
    Apply_Style();
}

void Text_Box::Plain_Changed()
{
    if (adjusting_)
        return;
    // Text set on the editor itself comes without the closer line spacing.
    if (plain_->document()->firstBlock().blockFormat().lineHeightType() != QTextBlockFormat::ProportionalHeight) {
        adjusting_ = true;
        Close_Lines();
        adjusting_ = false;
    }
    // The limit holds for what the user types or pastes, as in a single-line
    // box: an edit may not make the text longer than the limit, or than it
    // was before when that is longer already. What was just inserted before
    // the caret is taken back.
    const int allowed = qMax(maxLength_, int(lastText_.size()));
    if (!setting_ && maxLength_ > 0 && Stored_Length(plain_->toPlainText()) > allowed) {
        adjusting_ = true;
        QTextCursor c = plain_->textCursor();
        while (Stored_Length(plain_->toPlainText()) > allowed && c.position() > 0)
            c.deletePreviousChar();
        adjusting_ = false;
    }
    const QString t = text();
    if (t == lastText_)
        return;
    lastText_ = t;
    emit textChanged(t);
}

void Text_Box::Apply_Style()
{
    // A white box with a thin frame; disabled boxes grey. Underlined boxes
    // show only the rule they get on paper.
    const QString frame = underlined_ ? QStringLiteral("border: none; border-bottom: 1px solid black;")
                                      : QStringLiteral("border: 1px solid #8c9bab;");
    const QString style = QStringLiteral("%1 { %2 background: white; color: black; padding: 0px; margin: 0px; }"
                                         "%1:disabled { background: #f2f2f2; color: #505050; }")
                              .arg(line_ ? QStringLiteral("QLineEdit") : QStringLiteral("QTextEdit"), frame);
    editor()->setStyleSheet(style);
}

void Text_Box::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    editor()->setGeometry(rect());
}

bool Text_Box::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    // The editor covers the box: it shows the box's tool-tip and font.
    if (event->type() == QEvent::FontChange)
        editor()->setFont(font());
    else if (event->type() == QEvent::ToolTipChange)
        editor()->setToolTip(toolTip());
    return done;
}
