// halvix-clustersim: a DX cluster node on 127.0.0.1 that greets, takes a
// login and sends a spot every few seconds, for the demo.
#include "ClusterNode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

// Starts a cluster node on the requested port, prints the port the node reports and then lets a
// timer send it spots until the process is killed. The node, the counter and the timer live on
// main's stack and so last as long as the event loop that uses them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("halvix-clustersim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated DX cluster node on 127.0.0.1. Prints its port, then runs until killed."));
    parser.addHelpOption();
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 7300; 0 picks one)."),
        QStringLiteral("PORT"), QStringLiteral("7300"));
    QCommandLineOption every(QStringLiteral("every"), QStringLiteral("Seconds between spots (default 5)."),
        QStringLiteral("SECONDS"), QStringLiteral("5"));
    parser.addOptions({ port, every });
    parser.process(app);

    ClusterNode node;
    if (!node.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "halvix-clustersim: cannot listen on port %s\n", qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("%u\n", unsigned(node.port()));
    // A piped stdout is buffered in blocks, so without the flush a script waiting for the port
    // would see nothing.
    std::fflush(stdout);

    int n = 0;
    QTimer spots;
    QObject::connect(&spots, &QTimer::timeout, &node, [&] { node.send(ClusterNode::spotLine(n++, true)); });
    // Zero, a negative number or text that is no number ends up as 1 here, so the period is at
    // least 1000 ms.
    spots.start(std::max(1, parser.value(every).toInt()) * 1000);
    return app.exec();
}
