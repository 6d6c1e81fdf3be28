/*
 * Plain bitwise operations on the stored set; with state 0b0110, RemoveState(0b0010) leaves
 * 0b0100.
 */
#include "foundation/CStateUtil.h"

void CStateUtil::SetState(uint32_t bits) { m_state = bits; }

void CStateUtil::AddState(uint32_t bits) { m_state |= bits; }

void CStateUtil::RemoveState(uint32_t bits) { m_state &= ~bits; }

bool CStateUtil::HasState(uint32_t bits) const { return (m_state & bits) == bits; }
