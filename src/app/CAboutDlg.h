#pragma once

// The about box "Trovell のﾊﾞｰｼﾞｮﾝ情報": the program's icon, name and version.

#include <QDialog>
#include <QPixmap>

namespace trovell {

// The program's icon, drawn at run time: a stage with rows of seats before it.
QPixmap TrovellIcon(int size);

// "Trovell Version x.y".
QString ProgramVersionText();

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
};

} // namespace trovell
