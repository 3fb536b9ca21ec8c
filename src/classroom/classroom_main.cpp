// quillmoor-classroom: the teacher's classroom server, and the subcommands
// that hand the teacher's orders to a running one through its API.
#include <termios.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include "classroom/classroom_options.h"
#include "classroom/classroom_server.h"
#include "classroom/http_api.h"
#include "classroom/web_access.h"
#include "platform/app_folder.h"

namespace quillmoor::classroom {
namespace {

// Global because a signal handler receives no context. Index 1 is the end OnSignal writes to,
// index 0 the end Serve watches; both stay -1 until Serve makes the pipe.
int signal_pipe[2] = {-1, -1};

// Does nothing but write(), which may be called inside a signal handler; Qt's own functions may
// not. The byte's value carries no meaning, since its arrival alone wakes the notifier in Serve.
void OnSignal(int) {
  const char byte = 1;
  // A failed write can't be dealt with inside a handler, so the result is taken only to keep the
  // compiler quiet.
  [[maybe_unused]] ssize_t n = write(signal_pipe[1], &byte, 1);
}

// Runs the server until the event loop ends: 1 when a port or the store fails to open, otherwise
// the loop's own exit code. The descriptor limit is raised first, before the server opens any
// connection.
int Serve(const ServeOptions& options) {
  const long descriptors = RaiseDescriptorLimit();
  ClassroomServer server(options);
  // The API keeps a pointer to the server, so the server is declared before it and destroyed after
  // it.
  HttpApi api(&server, WebAccessOptions{options.require_password, ReadPasswordFile(options.data_dir)});
  std::string error;
  // The API is opened only once the server has started, so error holds the message of whichever
  // step failed first.
  if (!server.Start(&error) || !api.Listen(options.http, &error)) {
    std::fprintf(stderr, "quillmoor-classroom: %s\n", error.c_str());
    return 1;
  }
  // SIGINT and SIGTERM end the event loop, so that pending progress is written.
  if (pipe(signal_pipe) == 0) {
    // Installed only when the pipe exists, so OnSignal never writes to descriptor -1.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Turns the written byte into an ordinary event of the main thread, where calling quit() is
    // allowed. qApp owns the notifier.
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
  }
  // The ports are asked of the running objects, not of the options, because port 0 there means
  // that a free one was picked.
  std::printf("quillmoor-classroom: learners on port %d, API on http://%s:%d/api/room, lesson %d\n",
              server.LearnerPort(), options.http.host.c_str(), api.Port(), server.Store().LessonNumber());
  if (descriptors > 0) {
    // Each learner takes a descriptor, so the room left is the limit less the reserve and the most
    // connections the HTTP side accepts, held at 0 when those two exceed the limit.
    std::printf(
        "quillmoor-classroom: %ld open files allowed: room for %ld learners beside the teacher's page\n",
        descriptors, std::max(0L, descriptors - kReservedDescriptors - HttpGuardLimits().max_connections));
  }
  std::printf("quillmoor-classroom: results go to the %s\n", server.Store().Engine()->Describe().c_str());
  std::printf("quillmoor-classroom: the teacher's page is http://%s:%d/%s\n", options.http.host.c_str(),
              api.Port(), api.PasswordRequired() ? " (with the teacher's password)" : "");
  // Standard output is buffered in blocks when it goes to a file or pipe; without the flush these
  // lines would wait there while exec() runs.
  std::fflush(stdout);
  // rfind with position 0 is a test for a prefix: every address beginning with 127. is loopback,
  // and anything else gets the warning.
  if (options.http.host.rfind("127.", 0) != 0) {
    std::fprintf(stderr, "quillmoor-classroom: the API on %s takes orders from anyone who reaches it\n",
                 options.http.host.c_str());
  }
  if (!server.CatalogueProblem().empty()) {
    std::fprintf(stderr, "quillmoor-classroom: %s; assignments must bring their text\n",
                 server.CatalogueProblem().c_str());
  }
  // Blocks until quit(). Stop() comes after the loop has returned, on the way out by signal too.
  const int code = QCoreApplication::exec();
  server.Stop();
  return code;
}

// Builds the JSON that the API reads. Whatever was not given is left out, so that the server's
// defaults hold: `lock` without names becomes {}, which means every learner.
QJsonObject ActionBody(const ActionOptions& o) {
  QJsonObject body;
  if (!o.learners.empty()) {
    QJsonArray learners;
    for (const std::string& name : o.learners) learners.append(QString::fromStdString(name));
    body["learners"] = learners;
  }
  if (o.action == "message") body["text"] = QString::fromStdString(o.text);
  if (o.action != "assign") return body;
  if (o.fid >= 0) body["fid"] = o.fid;
  // The table ties each JSON name to a member, and ParseAction makes its flags from the same
  // names. -1 marks a figure not given, while 0 is a real value and is sent: `--time 60` becomes
  // "time": 60.
  for (const ExerciseSettingField& f : kExerciseSettingFields) {
    const int value = o.exercise.*f.member;
    const QString key = QString::fromLatin1(f.json_name.data(), static_cast<qsizetype>(f.json_name.size()));
    if (value >= 0) body[key] = value;
  }
  if (!o.ime.empty()) body["ime"] = QString::fromStdString(o.ime);
  // Goes by has_text and not by emptiness, so a text given as "" is still sent.
  if (o.has_text) body["text"] = QString::fromStdString(o.text);
  for (const ActionOptions::DrillOption& d : o.drill_options) {
    const QString drill = QString::fromStdString(d.drill);
    // Options of one drill share one object. value() returns a copy, empty for the drill's first
    // option, so it is extended and stored back below: --bill-digits 6 --bill-count 10 becomes
    // "bill": {"digits": 6, "count": 10}. A repeated option keeps its last value.
    QJsonObject options = body.value(drill).toObject();
    options[QString::fromStdString(d.name)] =
        d.name == "book" ? QJsonValue(QString::fromStdString(d.text)) : QJsonValue(d.value);
    body[drill] = options;
  }
  return body;
}

// Posts the order and prints the server's answer. 0 when the server took it
// for every learner named, 1 when it refused it or knew a learner not, 3 when
// no server answered.
int RunAction(const ActionOptions& o) {
  // Owns the reply made below, which is freed with it on return.
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(QString("http://%1:%2/api/%3")
                                   .arg(QString::fromStdString(o.http.host))
                                   .arg(o.http.port)
                                   .arg(QString::fromStdString(o.action))));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  // Ten seconds without progress abort the request; finished is emitted then as well, so the loop
  // below can't hang on a silent server.
  request.setTransferTimeout(10000);
  QNetworkReply* reply = network.post(request, QJsonDocument(ActionBody(o)).toJson(QJsonDocument::Compact));
  // A local loop makes the request synchronous. finished arrives through event processing, so
  // connecting after post() misses nothing.
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  loop.exec();
  // The attribute is missing when no HTTP answer came, and toInt() makes that 0. This tells an
  // unreachable server from one that answered with a refusal.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray answer = reply->readAll();
  if (status == 0) {
    std::fprintf(stderr, "quillmoor-classroom: no server at %s:%d (%s)\n", o.http.host.c_str(), o.http.port,
                 reply->errorString().toStdString().c_str());
    return 3;
  }
  if (status == 401 || status == 403) {
    std::fprintf(stderr,
                 "quillmoor-classroom: 这台服务器要求教师密码，命令行不能发出命令，请在教师页面上操作。\n");
    return 1;
  }
  // The answer is passed on unchanged: to standard output when the order was taken, to standard
  // error when it was not.
  std::fwrite(answer.constData(), 1, static_cast<size_t>(answer.size()), status < 300 ? stdout : stderr);
  std::fputc('\n', status < 300 ? stdout : stderr);
  if (status >= 300) return 1;
  QStringList unknown;
  // An answer without an "unknown" array reads as an empty one and counts as success.
  for (const QJsonValue& name : QJsonDocument::fromJson(answer)["unknown"].toArray())
    unknown << name.toString();
  if (!unknown.isEmpty()) {
    std::fprintf(stderr, "quillmoor-classroom: 教室里没有这些学员：%s\n",
                 unknown.join("、").toStdString().c_str());
    return 1;
  }
  return 0;
}

// One line of standard input; on a terminal asked for without echo.
std::string ReadSecretLine(const char* prompt) {
  // Input from a pipe or file gets no prompt and no change of terminal settings, so scripts can
  // supply the password.
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    std::fputs(prompt, stderr);
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only the echo goes off; line editing such as backspace still works.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) {
    // Puts the saved settings back, or the shell would stay without echo. The newline replaces the
    // one typed but not shown.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputc('\n', stderr);
  }
  // Input with CR LF line ends would otherwise make the CR part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// `passwd`: the teacher's password from standard input (twice on a terminal)
// into the data folder, salted and hashed.
int SetPassword(const std::string& data_dir) {
  const std::string password = ReadSecretLine("教师密码：");
  // End of input yields an empty line, which is refused here too.
  if (password.size() < 6) {
    std::fprintf(stderr, "quillmoor-classroom: the password needs at least 6 characters\n");
    return 1;
  }
  // The second question is asked only on a terminal; piped input needs just one line.
  if (isatty(STDIN_FILENO) != 0 && ReadSecretLine("再输入一次：") != password) {
    std::fprintf(stderr, "quillmoor-classroom: the two passwords differ; nothing changed\n");
    return 1;
  }
  std::string error;
  if (!WritePasswordFile(data_dir, HashPassword(password), &error)) {
    std::fprintf(stderr, "quillmoor-classroom: %s\n", error.c_str());
    return 1;
  }
  std::printf("quillmoor-classroom: the teacher's password is stored in %s\n",
              PasswordFilePath(data_dir).c_str());
  return 0;
}

}  // namespace
}  // namespace quillmoor::classroom

// Parses before any Qt object exists, so a bad command line ends at once with 2. The other exit
// codes come from the subcommand.
int main(int argc, char** argv) {
  using namespace quillmoor::classroom;
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine command;
  std::string error;
  if (!ParseCommandLine(args, &command, &error)) {
    std::fprintf(stderr, "quillmoor-classroom: %s\n%s", error.c_str(), UsageText());
    return 2;
  }
  // The server draws its printed sheets with fonts, which needs Qt's drawing
  // system: off any screen, so that it runs where no desktop does.
  std::unique_ptr<QCoreApplication> app;
  if (command.kind == CommandLine::Kind::kServe) {
    // Must be set before QGuiApplication is constructed, which picks its platform then. The 1
    // replaces a value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    quillmoor::EnsureRuntimeFolder();
    app = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    // The other subcommands draw nothing, but RunAction's network classes and event loop still
    // need an application object.
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  switch (command.kind) {
    case CommandLine::Kind::kServe: return Serve(command.serve);
    case CommandLine::Kind::kAction: return RunAction(command.action);
    case CommandLine::Kind::kPasswd: return SetPassword(command.passwd_data_dir);
    case CommandLine::Kind::kHelp: std::fputs(UsageText(), stdout); return 0;
  }
  return 2;
}
