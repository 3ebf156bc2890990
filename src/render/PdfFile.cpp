// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/PdfFile.h"

#include "model/FileIo.h"
#include "render/Printout.h"

#include <QIODevice>
#include <QPdfWriter>

namespace trovell {

namespace {

// The writer's bytes, straight into the temporary file of a save.
class AtomicFileDevice : public QIODevice
{
public:
    explicit AtomicFileDevice(AtomicFile &file) : m_file(file) {}
    // Sequential means no seeking: the bytes arrive in file order, as plain writes to m_file need.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // All or nothing: a failed Write gives -1, never a shorter count.
        return m_file.Write(data, static_cast<std::size_t>(size)) ? size : -1;
    }

private:
    AtomicFile &m_file;
};

} // namespace

PdfWriteResult WritePdfFile(const std::string &path, const PdfSetup &setup,
                            const PdfPainting &paint)
{
    PdfWriteResult result;
    AtomicFile file(path);
    auto fail = [&](int error) {
        result.error = error;
        result.why = WriteErrorText(error);
        return result;
    };
    // Checked before Open(), so a refused target returns with nothing opened or painted.
    if (const int refused = ExportTargetError(path))
        return fail(refused);
    if (!file.Open())
        return fail(file.Error());
    AtomicFileDevice device(file);
    device.open(QIODevice::WriteOnly);
    int pages = -1;
    {
        // The block destroys the writer before device.close(), so it never outlives the open
        // device it writes to.
        QPdfWriter writer(&device);
        writer.setCreator(setup.creator);
        writer.setTitle(setup.title);
        writer.setResolution(setup.resolution);
        writer.setPageSize(setup.pageSize);
        writer.setPageOrientation(setup.orientation);
        pages = paint(writer);
    }
    device.close();
    // Both negative codes drop the temporary file and leave error at 0; only -1 gets a reason.
    // Zero pages is not a failure here.
    if (pages < 0) {
        file.Discard();
        result.cancelled = pages == kPaintingStopped;
        if (!result.cancelled)
            result.why = "印刷を始められませんでした";
        return result;
    }
    result.pages = pages;
    // The painter can return a page count although a write failed, so Failed() is asked before
    // Commit(). On failure result.pages keeps its count while ok stays false.
    if (file.Failed() || !file.Commit())
        return fail(file.Error());
    result.ok = true;
    return result;
}

PdfWriteResult WritePrintoutPdf(const std::string &path, const PdfSetup &setup,
                                const PrintoutInput &input, const PageMargins &margins,
                                const std::function<bool(int done, int total)> &progress)
{
    return WritePdfFile(path, setup, [&](QPdfWriter &writer) {
        const PrintResult printed = PrintPages(writer, input, margins, 0, 0, {}, progress);
        // Tested first, because a stopped printout also has finished false and would otherwise
        // come out as -1, a painting that failed.
        if (printed.stopped)
            return kPaintingStopped;
        return printed.started && printed.finished ? printed.pages : -1;
    });
}

} // namespace trovell
