// A Qt generic plugin, loaded into a program through QT_QPA_GENERIC_PLUGINS,
// that ends the process as soon as its main window has been painted and put
// on the screen. The program itself carries no benchmark code.
#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QMainWindow>
#include <QTimer>

#include <cstdlib>

namespace {

class FirstPaintProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!fired_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window()) != nullptr) {
            fired_ = true;
            // The frame is flushed to the screen after the paint events of
            // this pass; end right after that.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool fired_ = false;
};

} // namespace

class FirstPaintProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "FirstPaintProbe.json")
public:
    QObject* create(const QString&, const QString&) override
    {
        auto* probe = new FirstPaintProbe;
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

#include "FirstPaintProbe.moc"
