#pragma once

#include <QByteArray>

#include <csignal>
#include <exception>
#include <functional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace rq::test {

// Another workstation in a child process. `trabajo` runs in the child and answers its report
// (one line); whatever it must keep (an attachment, an open transaction) it leaves allocated,
// for the child then waits, holding it, until matar() kills it with SIGKILL, as a crash or
// "End task" would end the program: no rollback of ours runs. An exception becomes the report
// "error: <what>". Nothing waits on a clock: the constructor blocks on the child's report.
class ProcesoHijo
{
public:
    explicit ProcesoHijo(const std::function<QByteArray()> &trabajo)
    {
        int aviso[2];
        if (::pipe(aviso) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid < 0)
            throw std::runtime_error("fork");
        if (m_pid == 0) {
            ::close(aviso[0]);
            QByteArray texto;
            try {
                texto = trabajo();
            } catch (const std::exception &e) {
                texto = QByteArray("error: ") + e.what();
            }
            texto.replace('\n', ' ');
            texto += '\n';
            (void)!::write(aviso[1], texto.constData(), size_t(texto.size()));
            for (;;)
                ::pause(); // what the work kept stays until the kill
        }
        ::close(aviso[1]);
        char c = 0;
        while (::read(aviso[0], &c, 1) == 1 && c != '\n')
            informe.append(c);
        ::close(aviso[0]);
    }
    ~ProcesoHijo() { matar(); }
    ProcesoHijo(const ProcesoHijo &) = delete;
    ProcesoHijo &operator=(const ProcesoHijo &) = delete;

    void matar()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int estado = 0;
        ::waitpid(m_pid, &estado, 0);
        m_pid = 0;
    }

    QByteArray informe; // what the work answered

private:
    pid_t m_pid = 0;
};

} // namespace rq::test
