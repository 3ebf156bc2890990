// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Printouts rendered into images and PDF files for the printing tests.

#include "GuiTestSupport.h"
#include "SeatMapTestSupport.h"

#include "render/ListPages.h"
#include "render/PageLayout.h"
#include "render/Printout.h"
#include "render/SeatChart.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

namespace trovell::test {

// The logical page of an A4 sheet with the default margins.
inline LogicalPage A4Page(bool landscape = false)
{
    Paper paper;
    paper.landscape = landscape;
    return ComputeLogicalPage(paper, PageMargins());
}

// The chart of a page drawn into an image of the page's shape, width pixels wide.
inline QImage RenderChart(const ChartInput &input, const LogicalPage &page, int width = 1000,
                          std::vector<DrawnText> *record = nullptr)
{
    const int height = static_cast<int>(static_cast<long long>(width) * page.height / page.width);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    MapPage(painter, page, QRect(0, 0, width, height));
    SeatChart(input, page).DrawSeatChart(painter, record);
    return image;
}

inline QStringList Texts(const std::vector<DrawnText> &record)
{
    QStringList texts;
    for (const DrawnText &t : record)
        texts << t.text;
    return texts;
}

// A poppler tool's standard output (empty when it failed).
inline QString RunTool(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPageCount(const QString &pdf)
{
    for (const QString &line : RunTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString PdfText(const QString &pdf)
{
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Rows of list cells (UTF-8 in, Shift-JIS out), column 0 the seat index.
inline ListRow ListCells(const std::vector<std::string> &utf8)
{
    ListRow row;
    for (size_t c = 0; c < utf8.size() && c < row.size(); ++c)
        row[c] = sjis::Text(utf8[c]);
    return row;
}

inline ListRow ListTitles()
{
    return ListTitleRow();
}

// n seat rows: seat i in row "A", seat i + 1, sold by telephone.
inline std::vector<ListRow> ListSeatRows(int n)
{
    std::vector<ListRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(ListCells({std::to_string(i), "1", "A", std::to_string(i + 1), "S席", "8000",
                                  "", "電話", "2004/05/01", "未渡し", "未入金", "", "", "受付",
                                  "メモ" + std::to_string(i)}));
    return rows;
}

} // namespace trovell::test
