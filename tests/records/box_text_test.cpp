// Reading and writing the text of the kinds of box the form may hand over.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "form/text_box.h"
#include "records/dj_form.h"
#include "support/qstring_print.h"

namespace {

TEST(BoxText, EveryKindOfBox)
{
    QLineEdit line;
    QPlainTextEdit plain;
    QTextEdit rich;
    Text_Box single(false), multi(true);
    for (QWidget *box : std::initializer_list<QWidget *>{&line, &plain, &rich, &single, &multi}) {
        SCOPED_TRACE(box->metaObject()->className());
        Set_Box_Text(box, "采矿权人");
        EXPECT_EQ(Box_Text(box), "采矿权人");
    }
    // Every multi-line box, and the editor inside one, keeps the stored CR LF
    // line breaks and shows them as two lines.
    for (QWidget *box : std::initializer_list<QWidget *>{&plain, &rich, &multi, multi.editor()}) {
        SCOPED_TRACE(box->metaObject()->className());
        Set_Box_Text(box, "第一行\r\n第二行");
        EXPECT_EQ(Box_Text(box), "第一行\r\n第二行");
    }
    EXPECT_EQ(plain.document()->blockCount(), 2);
    EXPECT_EQ(rich.document()->blockCount(), 2);

    QLabel other;  // not a box
    Set_Box_Text(&other, "x");
    EXPECT_EQ(Box_Text(&other), "");
    EXPECT_EQ(Box_Text(nullptr), "");
}

}  // namespace
