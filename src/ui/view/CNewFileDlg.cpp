// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CNewFileDlg.h"

#include "controls/AccessKeys.h"
#include "controls/CImageButton.h"
#include "controls/Pictures.h"
#include "render/UiText.h"
#include "model/EditMode.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace trovell::ui {

namespace {

// Builds the start dialog from a static table of modes and their choices, and remembers which
// choice closed it. The click handler of each picture button stores its mode and new-file flag
// before it accepts the dialog, so Mode and NewFile are ready once the dialog has returned
// Accepted. Cancelling leaves both at their initial values.
constexpr ColorRef kPictureKey = MakeColorRef(0, 255, 0);
constexpr int kPictureSize = 48;

// Naming and lookup share this form, so Button finds what addChoice named: 1133 becomes
// "button1133".
QString controlName(int id)
{
    return QStringLiteral("button%1").arg(id);
}

} // namespace

CNewFileDlg::CNewFileDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CNewFileDlg"));
    setWindowTitle(QStringLiteral("新規作成ウィザード"));
    setFont(GothicFont(12));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("作成するモードを選択してください。"), this));

    struct Choice
    {
        int id;
        const char16_t *caption;
        int bitmap;
        int mode;
        bool newFile;
    };
    struct Box
    {
        const char16_t *title;
        Choice choices[2];
        int count;
    };
    // count tells how many of the two slots are filled. The reservation box leaves its second slot
    // empty, with a null caption, so the loop below must stop at count.
    static const Box boxes[] = {
        {u"座席作成モード",
         {{kNewHall, u"会場の新規作成(&A)", kBitmapNewHall, SeatCreation, true},
          {kOpenHall, u"既存の会場を開く(&B)", kBitmapOpenHall, SeatCreation, false}},
         2},
        {u"公演作成モード",
         {{kNewPerformance, u"公演の新規作成(&C)", kBitmapNewPerformance, PerformanceCreation,
           true},
          {kOpenPerformance, u"既存の公演を開く(&D)", kBitmapOpenPerformance, PerformanceCreation,
           false}},
         2},
        {u"予約モード",
         {{kEditReservations, u"既存の公演編集(&E)", kBitmapEditReservations, Reservation, false},
          {}},
         1},
    };
    for (const Box &box : boxes) {
        auto *group = new QGroupBox(QString::fromUtf16(box.title), this);
        auto *row = new QHBoxLayout(group);
        for (int i = 0; i < box.count; ++i) {
            const Choice &c = box.choices[i];
            row->addWidget(
                addChoice(c.id, QString::fromUtf16(c.caption), c.bitmap, c.mode, c.newFile));
        }
        // The stretch takes the rest of the row, so a lone button does not spread over the whole
        // box.
        if (box.count == 1)
            row->addStretch(1);
        layout->addWidget(group);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(controlName(kCancel));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    ui::NameByCaptions(this);
}

CImageButton *CNewFileDlg::addChoice(int id, const QString &caption, int bitmap, int mode,
                                     bool newFile)
{
    auto *button = new CImageButton(caption, this);
    button->setObjectName(controlName(id));
    // Push buttons in a dialog are auto-default unless told otherwise, and the focused one would
    // then become the default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->SetBitmap(bitmap, kPictureSize, kPictureSize, kPictureKey);
    button->setMinimumSize(200, kPictureSize + 16);
    // mode and newFile are captured by value because the click comes long after this call has
    // returned. Both results are stored before accept ends the dialog.
    connect(button, &QPushButton::clicked, this, [this, mode, newFile] {
        m_mode = mode;
        if (newFile)
            m_newFile = true;
        accept();
    });
    return button;
}

QAbstractButton *CNewFileDlg::Button(int id) const
{
    return findChild<QAbstractButton *>(controlName(id));
}

void CNewFileDlg::keyPressEvent(QKeyEvent *event)
{
    // There is no default button: Enter does nothing. Escape still cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace trovell::ui
