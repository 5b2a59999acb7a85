#pragma once

#include "platform/rowset/RowsetXmlWriter.h"
#include "platform/zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// An exchange file made to exhaust an import: a few MB of archive holding
// millions of rows that carry nothing but an id, spread over the four
// documents (rowsPerDocument in each), every document with its full schema.
// The documents are staged in folder. Shared by a test and a benchmark.
inline void WriteHostileNoteArchive(const QString& archiveName, const QString& folder, int rowsPerDocument)
{
    const RowsetColumns text{{"id", RowsetType::String}, {"noteId", RowsetType::String}, {"oText", RowsetType::String},
        {"tText", RowsetType::String}};
    const RowsetColumn level{"level", RowsetType::Integer};
    const struct {
        const char* entry;
        RowsetColumns columns;
    } documents[] = {
        {"note.tvr", {{"id", RowsetType::String}, {"title", RowsetType::String}, {"pack", RowsetType::String},
                         {"source", RowsetType::String}, {"remark", RowsetType::String},
                         {"riqi_c", RowsetType::String}, {"riqi_u", RowsetType::String},
                         {"leiXing", RowsetType::Integer}}},
        {"word.tvr", text + RowsetColumns{{"ciXing", RowsetType::String}, {"glText", RowsetType::String}, level}},
        {"phrase.tvr", text + RowsetColumns{{"glText", RowsetType::String}, {"glText1", RowsetType::String}, level}},
        {"sentence.tvr", text + RowsetColumns{{"glText1", RowsetType::String}, {"glText2", RowsetType::String},
                                 {"glText3", RowsetType::String}, level}},
    };
    QDir().mkpath(folder);
    ZipWriter archive(archiveName);
    for (const auto& document : documents) {
        const QString name = QDir(folder).filePath(QLatin1String(document.entry));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(name));
        RowsetXmlWriter writer(&file);
        writer.writeHeader(document.columns);
        QVariantList row(document.columns.size());
        for (int r = 0; r < rowsPerDocument; ++r) {
            row[0] = QString::number(r);
            writer.writeRow(row);
        }
        writer.finish();
        file.close();
        archive.addFile(name, QLatin1String(document.entry));
    }
    archive.close();
}
