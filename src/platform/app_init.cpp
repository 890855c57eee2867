/*
 * Sets the process-wide locale, font substitutes and Qt translation; the translation comes last
 * and its failure leaves the other settings in force.
 */
#include "platform/app_init.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

bool Install_Qt_Chinese()
{
    // Set only after a successful load, so that the translator is installed once, while a failed
    // attempt can be repeated by a later call.
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    // The application object owns the translator and so keeps it alive while installed.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QLocale Program_Locale() { return QLocale(QLocale::Chinese, QLocale::China); }

void Init_Application_Look()
{
    QLocale::setDefault(Program_Locale());
    // Qt turns to a substitute only when the named family is not available.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"));
    QFont::insertSubstitution(QStringLiteral("楷体_GB2312"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("仿宋_GB2312"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Noto Sans CJK SC"));
    Install_Qt_Chinese();
}
