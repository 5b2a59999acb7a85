#include "core/uQtTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstring>

namespace {

struct Text {
    const char* context;
    const char* source;
    const char* chinese;
};

// The type column of file lists (directories, drives, dangling links, devices).
constexpr Text kTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "文件夹"},
    {"QAbstractFileIconProvider", "Drive", "驱动器"},
    {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
    {"QAbstractFileIconProvider", "Unknown", "未知"},
};

} // namespace

QString TQtTextsTranslator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return {};
    for (const Text& text : kTexts) {
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(text.chinese);
    }
    return {};
}

void InstallQtTranslations(QCoreApplication& app)
{
    // qtbase holds Core, Gui, Widgets, PrintSupport, Concurrent and DBus; the
    // program uses no other Qt module with a catalogue of its own.
    auto* debian = new QTranslator(&app);
    if (debian->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(debian);
    else
        delete debian;
    // Installed last, so it is asked first; it answers only for its own texts.
    app.installTranslator(new TQtTextsTranslator(&app));
}
