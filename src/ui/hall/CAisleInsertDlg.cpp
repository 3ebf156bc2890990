// SPDX-License-Identifier: GPL-3.0-or-later
#include "hall/CAisleInsertDlg.h"

#include "controls/AccessKeys.h"
#include "doc/CommandIds.h"
#include "hall/AisleSamples.h"
#include "platform/ControlId.h"
#include "platform/DialogButtons.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace trovell {

namespace {

// The radio buttons 1193 to 1196, in the order of the choices.
constexpr int kFirstChoiceId = 1193;

// Static 1197: draws the sample of the dialog's current choice.
class SampleView : public QFrame
{
public:
    // The view keeps a pointer to the dialog and owns no choice of its own. The fixed size adds 4
    // pixels on every side of the picture: 196 + 8 = 204 wide and 275 + 8 = 283 high, which
    // matches the offset used when painting.
    SampleView(const CAisleInsertDlg *dialog, QWidget *parent) : QFrame(parent), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("sample"));
        ui::SetControlId(this, 1197);
        setFixedSize(kAisleSampleWidth + 8, kAisleSampleHeight + 8);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The frame is drawn first and its painter is finished before the next one opens, because
        // a widget allows one active painter at a time.
        QFrame::paintEvent(event);
        QPainter p(this);
        // The choice is read at paint time, so code that changes m_choice must also call update()
        // on this view, or the old picture stays.
        p.drawImage(QPoint(4, 4), AisleSample(AisleSampleFor(m_dialog->Choice())));
    }

private:
    const CAisleInsertDlg *m_dialog;
};

} // namespace

// Builds four radio buttons in two boxes on the left and the sample on the right. One button group
// spans both boxes, because radio buttons exclude each other by themselves only within one parent;
// without the group, a choice could stay checked in both boxes.
CAisleInsertDlg::CAisleInsertDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAisleInsertDlg"));
    setWindowTitle(QStringLiteral("通路挿入"));

    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body);

    auto *left = new QVBoxLayout;
    body->addLayout(left);
    m_choices = new QButtonGroup(this);
    auto addRadio = [&](QGroupBox *box, QVBoxLayout *boxLayout, int id, const QString &text,
                        const char *name) {
        auto *radio = new QRadioButton(text, box);
        radio->setObjectName(QString::fromLatin1(name));
        // The group id is the AisleChoice value itself, and the control ID follows from it:
        // AisleChoiceRightFloor is 2, so its button gets 1193 + 2 = 1195.
        ui::SetControlId(radio, kFirstChoiceId + id);
        m_choices->addButton(radio, id);
        boxLayout->addWidget(radio);
    };
    auto *belowBox = new QGroupBox(QStringLiteral("下に挿入"), this);
    auto *belowLayout = new QVBoxLayout(belowBox);
    addRadio(belowBox, belowLayout, AisleChoiceBelow, QStringLiteral("下に挿入(&B)"), "below");
    left->addWidget(belowBox);
    auto *rightBox = new QGroupBox(QStringLiteral("右に挿入"), this);
    auto *rightLayout = new QVBoxLayout(rightBox);
    addRadio(rightBox, rightLayout, AisleChoiceRightAll, QStringLiteral("全階に挿入(&A)"),
             "rightAll");
    addRadio(rightBox, rightLayout, AisleChoiceRightFloor, QStringLiteral("現在の階に挿入(&C)"),
             "rightFloor");
    addRadio(rightBox, rightLayout, AisleChoiceRightBlock, QStringLiteral("上下通路の間に挿入(&U)"),
             "rightBlock");
    left->addWidget(rightBox);
    left->addStretch();

    auto *right = new QVBoxLayout;
    body->addLayout(right);
    right->addWidget(
        new QLabel(QStringLiteral("サンプル表示：\n緑色の四角が選択されているとした場合"), this));
    auto *sample = new SampleView(this, this);
    sample->setFrameShape(QFrame::StyledPanel);
    m_sample = sample;
    right->addWidget(m_sample);

    // A click on a choice repaints the dialog with its sample.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int id) {
        // idClicked comes from clicks only, not from setChecked(), which is why SetChoice() stores
        // the choice and repaints by itself.
        m_choice = id;
        update();
        m_sample->update();
    });

    ui::AddOkCancel(this, layout);
    ui::NameByCaptions(this);
}

void CAisleInsertDlg::SetChoice(int choice)
{
    // A value outside 0 to 3 becomes AisleChoiceNone: 7 is stored as -1. No button has that id, so
    // the lookup below gives null and the other branch clears the buttons.
    m_choice =
        (choice >= AisleChoiceBelow && choice <= AisleChoiceRightBlock) ? choice : AisleChoiceNone;
    if (QAbstractButton *radio = m_choices->button(m_choice)) {
        radio->setChecked(true);
    } else if (QAbstractButton *checked = m_choices->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for this one change and then restored.
        m_choices->setExclusive(false);
        checked->setChecked(false);
        m_choices->setExclusive(true);
    }
    m_sample->update();
}

int CAisleInsertDlg::CommandFor(int choice)
{
    // Static, so a choice can be turned into its command without a dialog. AisleChoiceNone and
    // values outside the enum fall to the default and give 0.
    switch (choice) {
    case AisleChoiceBelow: return cmd::AisleBelow;
    case AisleChoiceRightAll: return cmd::AisleRightAll;
    case AisleChoiceRightFloor: return cmd::AisleRightFloor;
    case AisleChoiceRightBlock: return cmd::AisleRightBlock;
    default: return 0;
    }
}

} // namespace trovell
