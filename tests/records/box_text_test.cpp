// Reading and writing the text of the kinds of box the form may hand over.
#include "records/dj_form.h"

#include "form/text_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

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
    // A multi-line box keeps the stored line breaks.
    Set_Box_Text(&multi, "第一行\r\n第二行");
    EXPECT_EQ(Box_Text(&multi), "第一行\r\n第二行");

    QLabel other;  // not a box
    Set_Box_Text(&other, "x");
    EXPECT_EQ(Box_Text(&other), "");
    EXPECT_EQ(Box_Text(nullptr), "");
}

} // namespace
