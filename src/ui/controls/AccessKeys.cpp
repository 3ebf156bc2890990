// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AccessKeys.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

namespace trovell::ui {

// Turns captions that carry access letters into plain names and gives those names to widgets for
// screen readers. WithoutAccessKey works in two passes: it first cuts bracketed letters, then
// resolves the "&" signs left. NameByCaptions lets HasAccessKey pick the captions that take part
// and sets the results through NameOnce, which keeps a name given earlier.
QString WithoutAccessKey(const QString &caption)
{
    // "(&T)" after a word, in half- or full-width brackets, goes with its
    // brackets and any space before it.
    static const QRegularExpression bracketed(QStringLiteral("\\s*[(（]&([^&])[)）]"));
    QString text = caption;
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = bracketed.match(text, from)).hasMatch()) {
        // "&&(" is a plain "&" before a bracket, not an access letter.
        const qsizetype amp = m.capturedStart() + m.captured(0).indexOf(QLatin1Char('&'));
        // An even run of "&" before the match is made of whole "&&" pairs, so "A&&(&T)" loses its
        // bracket and ends as "A&". An odd run leaves one "&" tied to the match's first character,
        // and the match stays.
        qsizetype before = 0;
        for (qsizetype i = m.capturedStart() - 1; i >= 0 && text.at(i) == QLatin1Char('&'); --i)
            ++before;
        if (before % 2 == 1) {
            // Going on behind this "&" keeps the loop from finding the same match again.
            from = amp + 1;
            continue;
        }
        text.remove(m.capturedStart(), m.capturedLength());
        from = m.capturedStart();
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // Stepping over both signs of "&&" writes one "&"; a single "&", also at the end, is
            // dropped: "A && &B" gives "A & B".
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

namespace {

bool HasAccessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return true;
        // Skips the second "&" of a pair, so that "&&T" does not count as the letter T.
        ++i;
    }
    return false;
}

void NameOnce(QWidget *w, const QString &name)
{
    if (w->accessibleName().isEmpty())
        w->setAccessibleName(name);
}

} // namespace

void NameByCaptions(QWidget *root)
{
    // Labels go first: a button that is the buddy of such a label takes the label's caption, and
    // its own caption no longer replaces it below.
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->buddy() || !HasAccessKey(label->text()))
            continue;
        const QString name = WithoutAccessKey(label->text()).trimmed();
        NameOnce(label, name);
        NameOnce(label->buddy(), name);
    }
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (HasAccessKey(b->text()))
            NameOnce(b, WithoutAccessKey(b->text()).trimmed());
    }
    for (QGroupBox *g : root->findChildren<QGroupBox *>()) {
        if (HasAccessKey(g->title()))
            NameOnce(g, WithoutAccessKey(g->title()).trimmed());
    }
}

} // namespace trovell::ui
