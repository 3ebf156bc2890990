// SPDX-License-Identifier: GPL-3.0-or-later
// The installed scalable icon is the program's own icon: rendered at any size
// it looks like the icon the program draws at that size.

#include "GuiTestSupport.h"

#include "app/CAboutDlg.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>

namespace trovell::test {
namespace {

using ScalableIconTest = GuiTest;

TEST_F(ScalableIconTest, RendersLikeTheDrawnIconAtEverySize)
{
    QSvgRenderer svg(QStringLiteral(TROVELL_ICON_DIR "/scalable/apps/org.trovell.Trovell.svg"));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, 32, 32));
    for (const int size : {32, 64, 200}) {
        QImage rendered(size, size, QImage::Format_ARGB32_Premultiplied);
        rendered.fill(Qt::transparent);
        {
            QPainter p(&rendered);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, size, size));
        }
        const QImage drawn =
            TrovellIcon(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Anti-aliased edges may differ a little; the pictures may not.
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = rendered.pixel(x, y);
                const QRgb b = drawn.pixel(x, y);
                const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
                differing += d > 96 ? 1 : 0;
            }
        EXPECT_LT(differing, size * size / 50) << size;
        // The sold seat is red in both.
        const QRgb sold = rendered.pixel(size / 2, size * 21 / 32);
        EXPECT_GT(qRed(sold), 180) << size;
        EXPECT_LT(qGreen(sold), 120) << size;
    }
}

} // namespace
} // namespace trovell::test
