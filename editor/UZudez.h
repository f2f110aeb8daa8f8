// The editor window: shows one glyph slot of the font image as a dot grid.
#pragma once

#include <QMainWindow>

class TZAZIREZI : public QMainWindow {
    Q_OBJECT
public:
    explicit TZAZIREZI(QWidget* parent = nullptr);
};
