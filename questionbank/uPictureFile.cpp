/*
 * Saves a picture to a file the user picks in a save dialog. The dialog's filters list only the
 * formats the image writer supports, and the writer format is chosen from the file's extension.
 */
#include "questionbank/uPictureFile.h"

#include "core/uDialogs.h"
#include "core/uWinPublic.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

namespace {

// The formats offered, as file-dialog filters, PNG first.
QString saveFilters()
{
    struct Format {
        const char* name;
        const char* writer;
        const char* patterns;
    };
    const Format formats[] = {
        {"PNG", "png", "*.png"},
        {"JPEG", "jpeg", "*.jpg *.jpeg"},
        {"BMP", "bmp", "*.bmp"},
        {"TIFF", "tiff", "*.tif *.tiff"},
        {"WebP", "webp", "*.webp"},
        {"PPM", "ppm", "*.ppm"},
    };
    // A format appears only if the image writer supports it, so a build without WebP support never
    // offers WebP.
    const QList<QByteArray> supported = QImageWriter::supportedImageFormats();
    QStringList filters;
    for (const Format& f : formats)
        if (supported.contains(f.writer))
            filters.append(QStringLiteral("%1 (%2)").arg(QLatin1String(f.name), QLatin1String(f.patterns)));
    return filters.join(QStringLiteral(";;"));
}

} // namespace

bool SavePictureToFile(const QImage& picture, const QString& caption, const QString& suggestedName)
{
    QString fileName = dialogs().saveFileName(caption, suggestedName, saveFilters());
    if (fileName.isEmpty())
        return false;
    // A name with no extension gets PNG, e.g. "scan" becomes "scan.png".
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".png");
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    // The short suffixes jpg and tif are mapped to the writer names jpeg and tiff; any other
    // suffix is passed lowercased as it is.
    QImageWriter writer(fileName, format == "jpg" ? QByteArray("jpeg") : format == "tif" ? QByteArray("tiff") : format);
    // An extension the writer cannot handle, typed by the user, is refused before writing; the
    // message shows the suffix as typed.
    if (!QImageWriter::supportedImageFormats().contains(writer.format())) {
        ShowError(QStringLiteral("图片没有保存：不支持的图片格式“%1”。").arg(QFileInfo(fileName).suffix()));
        return false;
    }
    if (!writer.write(picture)) {
        ShowError(QStringLiteral("图片没有保存：%1").arg(writer.errorString()));
        return false;
    }
    return true;
}
