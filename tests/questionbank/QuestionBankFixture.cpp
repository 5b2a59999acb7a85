#include "tests/questionbank/QuestionBankFixture.h"

#include "platform/db/SqlConnection.h"
#include "core/uDMMain.h"
#include "core/uIniOptions.h"

#include <QFile>

void QuestionBankFixture::SetUp()
{
    *IniOptions = TIniOptions();
    appPath.createDatabase();
    for (const char* name : {"en_US.aff", "en_US.dic"}) {
        const QString source = QStringLiteral("/usr/share/hunspell/") + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(source, appPath.file(QStringLiteral("custom/") + QLatin1String(name))))
            << "hunspell-en-us is not installed";
    }
    dmMain = new TdmMain;
    dmMain->DataModuleCreate();
    // A missing skin is reported at start; the tests look at their own messages.
    dialogs.messages.clear();
}

void QuestionBankFixture::TearDown()
{
    delete dmMain;
    dmMain = nullptr;
}

void QuestionBankFixture::exec(const QString& sql, const QVariantList& params)
{
    dmMain->conMain.exec(sql, params);
}

QVariant QuestionBankFixture::scalar(const QString& sql, const QVariantList& params)
{
    return dmMain->conMain.scalar(sql, params);
}
