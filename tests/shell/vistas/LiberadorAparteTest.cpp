// The worker that lets go of a long list's cells after the list has moved on.
#include "shell/vistas/LiberadorAparte.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace rq;

namespace {

struct Registro
{
    std::mutex mutex;
    std::vector<std::thread::id> hilos; // where each value was let go of
};

// A value that notes where it is let go of; the one made with `bloqueo` holds its worker
// there until the test releases it.
class Carga
{
public:
    struct Bloqueo
    {
        std::promise<void> empezo;
        std::shared_future<void> seguir;
    };

    Carga(std::shared_ptr<Registro> registro, Bloqueo *bloqueo = nullptr)
        : m_registro(std::move(registro))
        , m_bloqueo(bloqueo)
    {}
    Carga(Carga &&otra) noexcept
        : m_registro(std::move(otra.m_registro))
        , m_bloqueo(otra.m_bloqueo)
    {}
    Carga &operator=(Carga &&otra) noexcept
    {
        m_registro = std::move(otra.m_registro);
        m_bloqueo = otra.m_bloqueo;
        return *this;
    }
    ~Carga()
    {
        if (!m_registro)
            return;
        if (m_bloqueo) {
            m_bloqueo->empezo.set_value();
            m_bloqueo->seguir.wait();
        }
        std::lock_guard<std::mutex> lock(m_registro->mutex);
        m_registro->hilos.push_back(std::this_thread::get_id());
    }
    bool viva() const { return m_registro != nullptr; }

private:
    std::shared_ptr<Registro> m_registro;
    Carga::Bloqueo *m_bloqueo;
};

} // namespace

// However fast values come, one worker lets go of them and only a bounded number wait for it:
// beyond that the caller keeps the value and lets go of it itself. Ending the worker lets go of
// what still waits and joins it.
TEST(LiberadorAparte, OneWorkerABoundedQueueAndEverythingFreedAtTheEnd)
{
    auto registro = std::make_shared<Registro>();
    std::promise<void> soltar;
    Carga::Bloqueo bloqueo{{}, soltar.get_future().share()};
    const std::thread::id propio = std::this_thread::get_id();
    {
        std::optional<LiberadorAparte<Carga>> liberador;
        liberador.emplace(2);

        Carga primera(registro, &bloqueo);
        ASSERT_TRUE(liberador->tomar(primera));
        EXPECT_FALSE(primera.viva());
        // The worker is now busy with the first value: the next ones wait.
        bloqueo.empezo.get_future().wait();

        for (int i = 0; i < 2; ++i) {
            Carga siguiente(registro);
            EXPECT_TRUE(liberador->tomar(siguiente));
            EXPECT_FALSE(siguiente.viva());
        }
        {
            Carga demasiadas(registro);
            EXPECT_FALSE(liberador->tomar(demasiadas));
            EXPECT_TRUE(demasiadas.viva()); // let go of here, by the caller
        }
        EXPECT_EQ(liberador->hilosIniciados(), 1);
        {
            std::lock_guard<std::mutex> lock(registro->mutex);
            ASSERT_EQ(registro->hilos.size(), 1u);
            EXPECT_EQ(registro->hilos.front(), propio);
        }

        soltar.set_value();
        liberador.reset();
    }
    ASSERT_EQ(registro->hilos.size(), 4u);
    for (size_t i = 1; i < registro->hilos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(registro->hilos[i], propio);
        EXPECT_EQ(registro->hilos[i], registro->hilos[1]);
    }
}
