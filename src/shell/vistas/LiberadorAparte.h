#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

namespace rq {

// Lets go of large values on one worker thread of its own, so that whoever drops them goes on
// at once. One worker serves every value and is started with the first; at most `maximo`
// values wait for it. When the worker is that far behind or cannot be started, `tomar`
// refuses and the caller lets go of the value itself: memory stays bounded however fast values
// come, and nothing is thrown. The destructor lets go of what still waits and joins the worker.
template <class T>
class LiberadorAparte
{
public:
    explicit LiberadorAparte(std::size_t maximo = 2)
        : m_maximo(maximo)
    {}

    ~LiberadorAparte()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_fin = true;
        }
        m_aviso.notify_one();
        if (m_hilo.joinable())
            m_hilo.join();
    }

    LiberadorAparte(const LiberadorAparte &) = delete;
    LiberadorAparte &operator=(const LiberadorAparte &) = delete;

    // Moves `valor` to the worker and gives true; gives false and leaves `valor` as it was
    // when the caller is to let go of it in place.
    bool tomar(T &valor) noexcept
    {
        try {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_fin || m_pendientes.size() >= m_maximo)
                return false;
            if (!m_hilo.joinable()) {
                m_hilo = std::thread([this] { trabajar(); });
                ++m_hilosIniciados;
            }
            m_pendientes.push_back(std::move(valor));
        } catch (...) {
            // No thread (std::system_error) or no room for the queue: the value is untouched.
            return false;
        }
        m_aviso.notify_one();
        return true;
    }

    // Workers started so far: one at most, however many values came.
    int hilosIniciados() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hilosIniciados;
    }

private:
    void trabajar()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_aviso.wait(lock, [this] { return m_fin || !m_pendientes.empty(); });
            if (m_pendientes.empty())
                return;
            {
                // Let go of outside the lock, so that a caller never waits for it.
                T viejo = std::move(m_pendientes.front());
                m_pendientes.pop_front();
                lock.unlock();
            }
            lock.lock();
        }
    }

    const std::size_t m_maximo;
    mutable std::mutex m_mutex;
    std::condition_variable m_aviso;
    std::deque<T> m_pendientes;
    std::thread m_hilo;
    bool m_fin = false;
    int m_hilosIniciados = 0;
};

} // namespace rq
