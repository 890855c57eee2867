// Telling GBK text from Western text in a Jet 3 file whose header names
// code page 1252.
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "db/jet3_text.h"

namespace {

// Passes through a QString, so the result holds the raw GBK bytes of the literal, two for each
// Chinese character.
QByteArray Gbk(const char *utf8)
{
    QStringEncoder gbk("GBK");
    return gbk.encode(QString::fromUtf8(utf8));
}

QByteArray Western(const char *utf8)
{
    QStringEncoder cp1252("windows-1252");
    return cp1252.encode(QString::fromUtf8(utf8));
}

TEST(Jet3TextTest, ChineseTextReadsAsGbkAndWesternTextDoesNot)
{
    // Well-formed GBK pairs alone do not settle the answer. In code page 1252 the "öß" of "Größe"
    // is F6 DF and the "ät" of "Umsätze" is E4 74, both also valid as GBK pairs, yet these rows
    // expect false. The lone E9 is the reverse: a GBK lead byte with no trail byte, which must not
    // outweigh two Chinese names.
    const struct {
        const char *what;
        QList<QByteArray> texts;
        // One answer for the whole list, not one per text.
        bool gbk;
    } cases[] = {
        {"Chinese value among ASCII", {Gbk("GBK编码")}, true},
        {"Chinese names", {Gbk("储量表"), Gbk("登记号")}, true},
        {"punctuation and rarer characters among common ones",
         {Gbk("钼矿（伴生铋）"), Gbk("河北省，唐山市"), Gbk("截至2005年底保有资源储量")},
         true},
        {"a few Western-looking bytes in a Chinese file", {Gbk("矿区名称"), Gbk("采矿权人"), QByteArray("\xe9")}, true},
        {"German", {Western("Umsätze")}, false},
        {"Spanish", {Western("México D.F.")}, false},
        {"accented letters side by side look like single characters",
         {Western("Größe"), Western("INFORMAÇÃO"), Western("AÇÕES")},
         false},
        {"French, Danish and Portuguese together",
         {Western("élève"), Western("Ærø"), Western("São Paulo"), Western("Informação")},
         false},
        {"one Chinese word among many Western ones",
         {Gbk("编码"), Western("Straße"), Western("café"), Western("Zürich")},
         false},
        {"nothing above ASCII", {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Jet3_Text_Is_Gbk(c.texts), c.gbk) << c.what;
}

}  // namespace
