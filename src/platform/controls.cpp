#include "platform/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include "common/text.h"

short More_Child_Forms()
{
    int children = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<QMdiSubWindow *>(w))
            ++children;
    return children > 2 ? -1 : 0;
}

namespace {

// The name part of a "<code>. <name>" item, or a null text.
QString Name_Part(const QString &item)
{
    static const QRegularExpression coded(QStringLiteral("^[0-9A-Za-z]+\\. (.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = coded.match(item);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The code part of a "<code>. <name>" item, or a null text.
QString Code_Part(const QString &item)
{
    const qsizetype dot = item.indexOf(QLatin1String(". "));
    return dot > 0 && !Name_Part(item).isNull() ? item.left(dot) : QString();
}

// The digits of a whole number without its leading zeros ("0110" is 110),
// or a null text when the text is not digits alone.
QString Whole_Number_Digits(const QString &text)
{
    if (!All_Digits(text))
        return QString();
    qsizetype zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == QLatin1Char('0'))
        ++zeros;
    return text.mid(zeros);
}

int Find_Combo_Item(const QComboBox *combo, const QString &value)
{
    const int count = combo->count();
    // A stored code in a combo of coded items stands for the item of that
    // code and no other: a code the list does not know (an older code, one
    // of another installation) selects nothing, rather than an item whose
    // code or name merely contains its digits ("30" is not "130. ...").
    const QString digits = Whole_Number_Digits(VB_Trim(value));
    if (!digits.isNull()) {
        bool coded = false;
        for (int i = 0; i < count; ++i) {
            const QString code = Code_Part(combo->itemText(i));
            if (code.isNull())
                continue;
            coded = true;
            if (Whole_Number_Digits(code) == digits)
                return i;
        }
        if (coded)
            return -1;
    }
    // An item that shows exactly the stored value wins, so that "层状" is not
    // taken for an earlier "似层状".
    for (int i = 0; i < count; ++i) {
        const QString item = combo->itemText(i);
        if (item == value)
            return i;
        const QString name = Name_Part(item);
        if (!name.isNull() && name == value)
            return i;
    }
    for (int i = 0; i < count; ++i)
        if ((QLatin1Char(' ') + combo->itemText(i)).contains(value, Qt::CaseSensitive))
            return i;
    return -1;
}

bool Blank(const QString &value)
{
    for (QChar c : value)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

}  // namespace

void Select_Combo_Item(QComboBox *combo, const QString &value)
{
    if (!combo || Blank(value))
        return;
    const int index = Find_Combo_Item(combo, value);
    if (index < 0)
        return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
}

void Select_Option_Item(const QList<QCheckBox *> &boxes, const QString &value)
{
    if (Blank(value))
        return;
    for (QCheckBox *box : boxes) {
        if (!box)
            continue;
        if (box->text() == value || Tag_Of(box) == value) {
            if (!box->isChecked()) {
                box->setChecked(true);
                emit box->clicked(true);
            }
            return;
        }
    }
}

QString Tag_Of(const QObject *object) { return object ? object->property("tag").toString() : QString(); }

void Set_Tag(QObject *object, const QString &tag)
{
    if (object)
        object->setProperty("tag", tag);
}
