#include "platform/ini/CommaText.h"

namespace CommaText {

namespace {

// Every control character counts as a blank, as in the framework's comma text.
bool isBlank(QChar c)
{
    return c.unicode() <= u' ';
}

} // namespace

QStringList parse(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text.at(i)))
        ++i;
    while (i < n) {
        QString item;
        if (text.at(i) == u'"') {
            // Up to the closing quote, "" standing for one quote; an unclosed
            // quote takes the rest of the text.
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(text.at(i)) && text.at(i) != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (i < n && isBlank(text.at(i)))
            ++i;
        if (i < n && text.at(i) == u',') {
            if (i + 1 == n)
                items.append(QString()); // a trailing comma ends with an empty item
            ++i;
            while (i < n && isBlank(text.at(i)))
                ++i;
        }
    }
    return items;
}

QString join(const QStringList& items)
{
    // A single empty item must not read back as no item at all.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& item : items) {
        bool quote = false;
        for (QChar c : item)
            if (isBlank(c) || c == u',' || c == u'"') {
                quote = true;
                break;
            }
        if (quote) {
            QString q = item;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts.append(QLatin1Char('"') + q + QLatin1Char('"'));
        } else {
            parts.append(item);
        }
    }
    return parts.join(u',');
}

} // namespace CommaText
