#include "common/ui/LimiteCaracteres.h"

#include "common/textos/LimiteTexto.h"

#include <QLineEdit>

namespace rq {

ValidadorCaracteres::ValidadorCaracteres(int maximo, QObject *parent)
    : QValidator(parent)
    , m_maximo(maximo)
{}

QValidator::State ValidadorCaracteres::validate(QString &input, int &pos) const
{
    if (m_maximo > 0 && contarCaracteres(input) > m_maximo) {
        input = recortarCaracteres(input, m_maximo);
        pos = std::min(pos, static_cast<int>(input.size()));
    }
    return Acceptable;
}

void ValidadorCaracteres::fixup(QString &input) const
{
    input = recortarCaracteres(input, m_maximo);
}

void limitarCaracteres(QLineEdit *edit, int maximo)
{
    if (maximo <= 0) {
        edit->setMaxLength(32767);
        edit->setValidator(nullptr);
        return;
    }
    // Room for every character being a pair: the edit itself never cuts, the validator does.
    edit->setMaxLength(maximo * 2);
    edit->setValidator(new ValidadorCaracteres(maximo, edit));
}

} // namespace rq
