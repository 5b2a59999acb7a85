// Both skins must be style sheets Qt accepts: one it cannot parse is dropped
// whole, and the program then shows neither skin.
#include "core/uSkin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// This holds every message logged while collect is installed. It is cleared before each skin.
QStringList g_warnings;

void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_warnings.append(message);
}

TEST(SkinSheet, EverySkinParses)
{
    const QDir custom(QStringLiteral(TOLVARN_SOURCE_DIR "/resources/custom"));
    // The listing must be exactly these two files, so a skin file added to the folder fails here.
    const QStringList skins = custom.entryList({QStringLiteral("*.skinres")}, QDir::Files);
    ASSERT_EQ(skins, (QStringList{QStringLiteral("Metropolis.skinres"), QStringLiteral("MetropolisDark.skinres")}));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const QString& skin : skins) {
        SCOPED_TRACE(skin.toStdString());
        QFile file(custom.filePath(skin));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        g_warnings.clear();
        // The handler covers only applying the sheet and polishing a widget. The previous handler
        // is put back right after.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        SetApplicationSkin(*app, QString::fromUtf8(file.readAll()));
        QPushButton probe(QStringLiteral("probe"));
        // Polishing applies the sheet to a widget, which is where a parse failure gets logged.
        probe.ensurePolished();
        qInstallMessageHandler(previous);
        EXPECT_FALSE(g_warnings.join(QLatin1Char('\n')).contains(QStringLiteral("Could not parse")))
            << g_warnings.join(QLatin1Char('\n')).toStdString();
    }
    // The skin is cleared so that later tests start with no sheet.
    SetApplicationSkin(*app, QString());
}

} // namespace
