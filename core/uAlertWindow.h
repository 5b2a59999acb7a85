#pragma once

#include <QString>
#include <QWidget>

// The small alert of the program: frameless, slides up in the bottom right
// corner of the screen, and goes away by itself after three seconds.
class AlertWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMilliseconds = 3000;
    // Picture: index into the shared 16-pixel pictures, -1 for none.
    static AlertWindow* show(const QString& caption, const QString& text, int picture = -1);

    QString caption() const { return m_caption; }
    QString text() const { return m_text; }

private:
    AlertWindow(const QString& caption, const QString& text, int picture);
    QString m_caption;
    QString m_text;
};
