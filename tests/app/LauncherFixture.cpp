#include "tests/app/LauncherFixture.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"

#include <QApplication>
#include <QFile>

LauncherEnvironment::LauncherEnvironment()
{
    AppPath = appPath.path();
    for (const char* skin : SkinFiles) {
        const QString name = QString::fromLatin1(skin);
        QFile::copy(sourceDir() + QStringLiteral("/resources/custom/") + name, skinFile(name == QLatin1String(SkinFiles[0]) ? 0 : 1));
    }
    // Every setting at its default.
    IniOptions->LoadFromFile(appPath.file(QStringLiteral("absent.ini")));
}

LauncherEnvironment::~LauncherEnvironment()
{
    qApp->setStyleSheet(QString());
    AppPath.clear();
}

QString LauncherEnvironment::skinFile(int index) const
{
    return appPath.file(QStringLiteral("custom/") + QString::fromLatin1(SkinFiles[index]));
}

void FakeQuestionItem::LoadData(const QString& id)
{
    m_owner->loaded.append(id);
    m_owner->open.append(id);
}
