// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Build-time settings of the program that are not part of "TROVELL.INI" (adding
// a line there would change that file's format for every other copy of the
// program reading it).

#include <QString>
#include <QUrl>

namespace trovell {

// The maker's home page, opened by "Orvantaのホームページへ(&G)" (32825).
// The environment variable TROVELL_HOMEPAGE_URL replaces it; only http and https
// addresses are taken from there.
inline constexpr const char *kDefaultMakerHomePage = "https://www.orvanta.example/";

inline QUrl MakerHomePage()
{
    const QByteArray env = qgetenv("TROVELL_HOMEPAGE_URL");
    if (!env.isEmpty()) {
        QUrl url(QString::fromUtf8(env), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty() &&
            (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            return url;
    }
    return QUrl(QString::fromLatin1(kDefaultMakerHomePage));
}

} // namespace trovell
