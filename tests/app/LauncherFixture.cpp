/*
 * Prepares the temporary program folder that launcher tests run in and undoes its global effects
 * afterwards. LauncherEnvironment points AppPath at the folder, copies both skins into it and
 * loads options from a missing file. ComposedEnvironment adds the global data module on a fresh
 * database, and ComposedSkinTest::SetUp applies the skin chosen by the test parameter.
 */
#include "tests/app/LauncherFixture.h"

#include "core/uConst.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"
#include "core/uSkin.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

LauncherEnvironment::LauncherEnvironment()
{
    AppPath = appPath.path();
    for (const char* skin : SkinFiles) {
        const QString name = QString::fromLatin1(skin);
        // The first entry of SkinFiles is copied to the path of skinFile(0) and every other entry
        // to skinFile(1).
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

ComposedEnvironment::ComposedEnvironment()
{
    dmMain = new TdmMain;
    if (!ConnectSQLite(dmMain->conMain, appPath.createDatabase()))
        ADD_FAILURE() << "the test database does not open";
    dmMain->cbbItemNotePack->setItems({QStringLiteral("默认")});
    dmMain->conMain.exec(QStringLiteral("insert into tb_note (id, title, pack, leiXing) values ('n1', 'Fruit', '默认', 1)"));
    IniOptions->NoteCurPack = QStringLiteral("默认");
}

ComposedEnvironment::~ComposedEnvironment()
{
    // The global is set back to null after the delete, so it never points at a freed module once
    // the environment is gone.
    delete dmMain;
    dmMain = nullptr;
}

void FakeQuestionItem::LoadData(const QString& id)
{
    // Each loaded id also counts as open, so a later FindItem for it on the owner returns true.
    m_owner->loaded.append(id);
    m_owner->open.append(id);
}

void ComposedSkinTest::SetUp()
{
    QFile skin(env.skinFile(GetParam()));
    ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
    SetApplicationSkin(*qApp, QString::fromUtf8(skin.readAll()));
}
