/*
 * A dialog with three group boxes, for words, phrases and sentences, each holding a repeat count
 * and a silence in seconds. settings() pairs every spin box with the address of its integer in
 * IniOptions. The constructor loads the six values through that list and btnOKClick writes them
 * back before accepting, so a new setting needs one entry there plus its box.
 */
#include "notes/uReciteOptions.h"

#include "core/uIniOptions.h"
#include "notes/uNoteDialogShared.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmReciteOptions::TfrmReciteOptions(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmReciteOptions"));
    setWindowTitle(QStringLiteral("听写设置"));
    auto* layout = new QVBoxLayout(this);
    // Builds one titled group, adds it to the dialog's layout and returns its repeat and silence
    // boxes in that order, ready for std::tie into the members.
    auto group = [&](const char* name, const QString& caption, const char* repeatName, const char* silenceName) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        auto* row = new QHBoxLayout(box);
        auto spin = [&](const char* spinName, const QString& label) {
            auto* spinBox = new QSpinBox(box);
            spinBox->setObjectName(QString::fromLatin1(spinName));
            // A stored value outside 1 to 100 is clamped by setValue: a stored 0 shows as 1 and is
            // saved as 1 on 确定.
            spinBox->setRange(1, 100);
            auto* caption = new QLabel(label, box);
            caption->setBuddy(spinBox);
            row->addWidget(caption);
            row->addWidget(spinBox, 1);
            return spinBox;
        };
        std::pair<QSpinBox*, QSpinBox*> boxes{spin(repeatName, QStringLiteral("重复次数")),
            spin(silenceName, QStringLiteral("间隔时间（秒）"))};
        layout->addWidget(box);
        return boxes;
    };
    std::tie(spinEdtWordRepeat, spinEdtWordSilence)
        = group("loGrpWord", QStringLiteral("单词"), "spinEdtWordRepeat", "spinEdtWordSilence");
    std::tie(spinEdtPhraseRepeat, spinEdtPhraseSilence)
        = group("loGrpPhrase", QStringLiteral("短语"), "spinEdtPhraseRepeat", "spinEdtPhraseSilence");
    std::tie(spinEdtSentenceRepeat, spinEdtSentenceSilence)
        = group("loGrpSentence", QStringLiteral("句子"), "spinEdtSentenceRepeat", "spinEdtSentenceSilence");
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    QHBoxLayout* buttons = NoteDialogButtons(this, btnOK, btnCancel, false, false);
    layout->addStretch();
    layout->addLayout(buttons);

    SetUpNoteDialog(this, 586, 341, "宋体");
    // This must come after the three std::tie assignments, since settings() reads the member
    // pointers they fill.
    for (const auto& [box, setting] : settings())
        box->setValue(*setting);

    connect(btnOK, &QPushButton::clicked, this, &TfrmReciteOptions::btnOKClick);
}

QList<std::pair<QSpinBox*, int*>> TfrmReciteOptions::settings() const
{
    // IniOptions must already exist; the returned pointers point into it and stay valid only as
    // long as that object.
    TIniOptions& o = *IniOptions;
    return {{spinEdtWordRepeat, &o.DictateNoteWordRepeat}, {spinEdtWordSilence, &o.DictateNoteWordSilence},
        {spinEdtPhraseRepeat, &o.DictateNotePhraseRepeat}, {spinEdtPhraseSilence, &o.DictateNotePhraseSilence},
        {spinEdtSentenceRepeat, &o.DictateNoteSentenceRepeat},
        {spinEdtSentenceSilence, &o.DictateNoteSentenceSilence}};
}

void TfrmReciteOptions::btnOKClick()
{
    for (const auto& [box, setting] : settings()) {
        // interpretText first commits text still being typed in a box, so value() returns what is
        // shown and not the last committed number.
        box->interpretText();
        *setting = box->value();
    }
    accept();
}
