/*
 * Binds the five capture keys held in IniOptions to the global hot key backend and turns their
 * presses into hotKeyPressed. Registration first drops whatever it holds, then parses and
 * registers each key, gathering one line per failure. The warning is shown only when that list
 * differs from the last one shown. InstallCaptureHotKeys parents the object to the main window,
 * routes presses to MyHotKeyOperate and hands the window the object.
 */
#include "app/uCaptureHotKeys.h"

#include "core/uDialogs.h"
#include "core/uGuard.h"
#include "core/uIniOptions.h"
#include "app/uTolvarnMain.h"
#include "core/uWinPublic.h"

TCaptureHotKeys::TCaptureHotKeys(std::unique_ptr<GlobalHotKeys> backend, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    connect(m_backend.get(), &GlobalHotKeys::activated, this, [this](int id) {
        // Ids not registered here are dropped, for example one released since it was registered.
        if (m_registered.contains(id))
            emit hotKeyPressed(id);
    });
}

TCaptureHotKeys::~TCaptureHotKeys()
{
    m_backend->unregisterAll();
}

bool TCaptureHotKeys::available() const
{
    return m_backend->available();
}

void TCaptureHotKeys::MyHotKeysRegister()
{
    // Keys still held would stand in the way of keys that changed places.
    for (int id : std::as_const(m_registered))
        m_backend->unregisterKey(id);
    m_registered.clear();
    m_failures.clear();
    if (!m_backend->available()) {
        // An alert, not a message box: nothing to answer, and the start of the
        // program is not held up.
        const QString notice = m_backend->takeUnavailableNotice();
        if (!notice.isEmpty())
            dialogs().alert(QStringLiteral("提示"), notice, 11);
        return;
    }
    for (const TCaptureKeyInfo& info : CaptureKeys()) {
        const int id = info.id;
        const QString text = (*IniOptions).*info.text;
        const QString label = QString::fromUtf8(info.label);
        const HotKey key = parseHotKey(text);
        if (!key.isValid()) {
            if (!text.trimmed().isEmpty())
                m_failures.append(QStringLiteral("%1：“%2”不是有效的快捷键。").arg(label, text));
            continue;
        }
        QString error;
        if (m_backend->registerKey(id, key, &error))
            m_registered.append(id);
        else
            m_failures.append(QStringLiteral("%1：%2").arg(label, error));
    }
    // Comparing with the last reported list keeps a repeated registration from showing the same
    // warning again. An empty list also resets it, so a failure that comes back later is warned
    // about once more.
    if (m_failures == m_reported)
        return;
    m_reported = m_failures;
    if (!m_failures.isEmpty())
        ShowWarning(QStringLiteral("下列截取快捷键无法使用：\n%1\n\n其余快捷键照常可用；可在“快捷键设置”中另选按键。")
                        .arg(m_failures.join(QLatin1Char('\n'))));
}

void TCaptureHotKeys::MyHotKeysUnregister()
{
    for (const TCaptureKeyInfo& info : CaptureKeys())
        m_backend->unregisterKey(info.id);
    m_registered.clear();
}

TCaptureHotKeys* InstallCaptureHotKeys(TfrmTolvarnMain& window, std::unique_ptr<GlobalHotKeys> backend)
{
    auto* keys = new TCaptureHotKeys(std::move(backend), &window);
    ConnectGuarded(keys, &TCaptureHotKeys::hotKeyPressed, &window, &TfrmTolvarnMain::MyHotKeyOperate);
    window.setCaptureHotKeys(keys);
    return keys;
}
