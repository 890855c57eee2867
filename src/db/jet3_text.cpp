#include "db/jet3_text.h"

namespace {

bool Gbk_Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool Gbk_Trail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// A character of GB 2312's common part: the punctuation and symbol rows
// (A1-A9) or the first level of characters (B0-D7), second byte A1-FE.
bool Common_Gb2312(unsigned char lead, unsigned char trail)
{
    return trail >= 0xA1 && trail <= 0xFE && ((lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xD7));
}

}  // namespace

bool Jet3_Text_Is_Gbk(const QList<QByteArray> &texts)
{
    long long chinese = 0;  // common GB 2312 characters in runs of two or more
    long long western = 0;  // bytes above ASCII standing alone between ASCII
    for (const QByteArray &text : texts) {
        const auto *p = reinterpret_cast<const unsigned char *>(text.constData());
        const qsizetype n = text.size();
        long long run = 0, common = 0;  // the current run of two-byte characters
        auto endRun = [&] {
            if (run >= 2)
                chinese += common;
            run = common = 0;
        };
        for (qsizetype i = 0; i < n;) {
            const unsigned char c = p[i];
            if (c < 0x80) {
                endRun();
                ++i;
            } else if (Gbk_Lead(c) && i + 1 < n && Gbk_Trail(p[i + 1]) && p[i + 1] >= 0x80) {
                ++run;
                if (Common_Gb2312(c, p[i + 1]))
                    ++common;
                i += 2;
            } else {
                // A byte GBK has no place for, or a first byte followed by
                // ASCII: a single accented letter.
                endRun();
                ++western;
                ++i;
            }
        }
        endRun();
    }
    return chinese > western;
}
