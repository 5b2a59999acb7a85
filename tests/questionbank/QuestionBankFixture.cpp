/*
 * Gives each test a fresh program folder: default options, a newly created database, the en_US
 * hunspell dictionaries copied into custom/, and a new data module over them. exec and scalar run
 * SQL through that module's connection, so they only work between SetUp and TearDown. The free
 * helpers open the bank module the way the main window sets it up, and tick a question row by id.
 */
#include "tests/questionbank/QuestionBankFixture.h"

#include "platform/db/SqlConnection.h"
#include "core/uDMMain.h"
#include "core/uGridView.h"
#include "core/uIniOptions.h"
#include "core/uTickColumnModel.h"
#include "platform/db/Dataset.h"
#include "questionbank/uFraBankList.h"
#include "questionbank/uFraModuleQuestionBank.h"

#include <QFile>

void QuestionBankFixture::SetUp()
{
    *IniOptions = TIniOptions();
    appPath.createDatabase();
    for (const char* name : {"en_US.aff", "en_US.dic"}) {
        const QString source = QStringLiteral("/usr/share/hunspell/") + QLatin1String(name);
        // A missing system dictionary fails the test here rather than later in the spelling code.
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

std::unique_ptr<TfraModuleQuestionBank> OpenBankModule()
{
    auto module = std::make_unique<TfraModuleQuestionBank>();
    module->resize(1200, 800);
    module->InitModuleLayout();
    module->GetData();
    module->show();
    return module;
}

// Matches rows by position in qryQuestion and passes that position to the tick model. An id with
// no row ticks nothing, and every row with a matching id is ticked.
void TickQuestion(TfraBankList* list, const QString& id)
{
    Dataset* q = dmMain->qryQuestion;
    for (int r = 0; r < q->recordCount(); ++r)
        if (q->valueAt(r, "id").toString() == id)
            list->bandViewTiMuList->tickModel()->setTicked(r, true);
}
