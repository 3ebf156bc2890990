// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/COptionsDlg.h"

#include "doc/Dialogs.h"
#include "platform/ControlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace trovell {

namespace {

QColor ToQColor(ColorRef c)
{
    return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

ColorRef ToColorRef(const QColor &c)
{
    return MakeColorRef(c.red(), c.green(), c.blue());
}

struct SampleRow
{
    OptionSample kind;
    const char16_t *label;
    int staticId;
    int buttonId;
};

// The frame's static is not shown; like the others it only gives the sample its
// place.
constexpr SampleRow kRows[kOptionSampleCount] = {
    {OptionSample::SeatName, u"座席名", 1137, 1135},
    {OptionSample::SeatFrame, u"座席枠", 1138, 1136},
    {OptionSample::Select, u"選択色", 1141, 1139},
    {OptionSample::MultiSelect, u"複数選択", 1142, 1140},
    {OptionSample::Sold, u"販売済色", 1231, 1143},
};

// The place of a sample's static plus the two pixels the sample reaches beyond
// it; paints the working colour of its dialog.
class SampleView : public QWidget
{
public:
    SampleView(COptionsDlg *dialog, OptionSample kind)
        : QWidget(dialog), m_dialog(dialog), m_kind(kind)
    {
        setFixedSize(COptionsDlg::SampleStaticSize() + QSize(2, 2));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        PaintOptionSample(p, m_kind, QRect(QPoint(0, 0), COptionsDlg::SampleStaticSize()),
                          m_dialog->WorkingColor(m_kind));
    }

private:
    COptionsDlg *m_dialog;
    OptionSample m_kind;
};

} // namespace

QRect OptionSampleArea(OptionSample kind, const QRect &staticRect)
{
    if (kind == OptionSample::SeatName)
        return QRect(staticRect.topLeft() + QPoint(7, 5), QSize(staticRect.width(), 20));
    return QRect(QPoint(staticRect.left() + 4, staticRect.top() + 4),
                 QPoint(staticRect.right() + 2, staticRect.bottom() + 2));
}

void PaintOptionSample(QPainter &painter, OptionSample kind, const QRect &staticRect,
                       ColorRef colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor c = ToQColor(colour);
    const QRect area = OptionSampleArea(kind, staticRect);
    switch (kind) {
    case OptionSample::SeatName: {
        // The letter as the seat map shows a seat name: plain pixels, no
        // background behind it.
        QFont f = painter.font();
        f.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(f);
        painter.setPen(c);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("A"));
        break;
    }
    case OptionSample::SeatFrame:
        painter.setPen(QPen(c, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        break;
    case OptionSample::Select:
    case OptionSample::MultiSelect: painter.fillRect(area, c); break;
    case OptionSample::Sold:
        painter.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(area.topLeft(), area.bottomRight());
        break;
    }
    painter.restore();
}

QSize COptionsDlg::SampleStaticSize()
{
    return QSize(44, 18);
}

COptionsDlg::COptionsDlg(AppSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("COptionsDlg"));
    setWindowTitle(QStringLiteral("オプション設定"));

    m_seatNameColor = settings.seatNameColor;
    m_seatFrameColor = settings.seatFrameColor;
    m_selectColor = settings.selectColor;
    m_multiSelectColor = settings.multiSelectColor;
    m_soldColor = settings.soldColor;

    auto *group = new QGroupBox(QStringLiteral("表示色設定"), this);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(12);
    for (int row = 0; row < kOptionSampleCount; ++row) {
        const SampleRow &r = kRows[row];
        auto *label = new QLabel(QString::fromUtf16(r.label), group);
        auto *sample = new SampleView(this, r.kind);
        sample->setObjectName(QStringLiteral("static%1").arg(r.staticId));
        auto *change = new QPushButton(QStringLiteral("変更"), group);
        change->setObjectName(QStringLiteral("button%1").arg(r.buttonId));
        change->setAutoDefault(false);
        change->setAccessibleName(QString::fromUtf16(r.label) + QStringLiteral("を変更"));
        const OptionSample kind = r.kind;
        connect(change, &QPushButton::clicked, this, [this, kind] { ChangeColor(kind); });
        grid->addWidget(label, row, 0);
        grid->addWidget(sample, row, 1);
        grid->addWidget(change, row, 2);
    }

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("buttonOk"));
    ui::SetControlId(ok, ui::kOkId);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("buttonCancel"));
    ui::SetControlId(cancel, ui::kCancelId);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &COptionsDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &COptionsDlg::reject);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

ColorRef &COptionsDlg::Working(OptionSample kind)
{
    switch (kind) {
    case OptionSample::SeatName: return m_seatNameColor;
    case OptionSample::SeatFrame: return m_seatFrameColor;
    case OptionSample::Select: return m_selectColor;
    case OptionSample::MultiSelect: return m_multiSelectColor;
    case OptionSample::Sold: break;
    }
    return m_soldColor;
}

ColorRef COptionsDlg::WorkingColor(OptionSample kind) const
{
    return const_cast<COptionsDlg *>(this)->Working(kind);
}

void COptionsDlg::ChangeColor(OptionSample kind)
{
    ColorRef &colour = Working(kind);
    // Black is also what an unset colour reads as, so it is not offered as the
    // current choice.
    if (auto chosen = ui::Dialogs().ChooseColor(this, ToQColor(colour), colour != 0))
        colour = ToColorRef(*chosen);
    update();
    for (QWidget *w : findChildren<QWidget *>())
        w->update();
}

void COptionsDlg::accept()
{
    m_settings.seatNameColor = m_seatNameColor;
    m_settings.seatFrameColor = m_seatFrameColor;
    m_settings.selectColor = m_selectColor;
    m_settings.multiSelectColor = m_multiSelectColor;
    m_settings.soldColor = m_soldColor;
    QDialog::accept();
}

} // namespace trovell
