// The start-up benchmark's reference: an empty full-screen toolkit main window that says
// "first paint" on standard output once it is painted, and exits.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Reference");
    window.resize(QGuiApplication::primaryScreen()->size());
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    std::puts("first paint");
    std::fflush(stdout);
    return 0;
}
