// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers of the performance-setup tests: a temporary data folder with
// halls, and whole-file reads.

#include "GuiTestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

namespace perftest {

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QByteArray Reference(const char *name)
{
    return ReadAll(QStringLiteral(TROVELL_REFERENCE_FIXTURES "/") + QString::fromUtf8(name));
}

// A data folder with DATA/HALLSYS and DATA/PLAYSYS below a temporary folder.
class DataFolder
{
public:
    DataFolder()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("DATA/HALLSYS"));
        QDir(m_dir.path()).mkpath(QStringLiteral("DATA/PLAYSYS"));
    }
    bool IsValid() const { return m_dir.isValid(); }
    std::string Path() const { return (m_dir.path() + u'/').toStdString(); }
    QString Halls() const { return m_dir.path() + QStringLiteral("/DATA/HALLSYS/"); }
    QString Performances() const { return m_dir.path() + QStringLiteral("/DATA/PLAYSYS/"); }
    // Copies a reference hall file into the hall folder as <name>.HAL.
    bool AddHall(const QString &name, const char *reference = "two-floors.HAL") const
    {
        return QFile::copy(QStringLiteral(TROVELL_REFERENCE_FIXTURES "/") +
                               QString::fromUtf8(reference),
                           Halls() + name + QStringLiteral(".HAL"));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace perftest
