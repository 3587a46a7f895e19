// How the field reader reads a type: FieldReader.h holds the traits of the plain types;
// a type of another header (a template reference, an identifier) specialises FieldTraits
// beside itself with  static void Read(const FieldValue& field, T& value);  declared here
// apart from the reader so that its header needs no JSON library.
#pragma once

namespace Engine
{

struct FieldValue;

template <class T, class Enable = void> struct FieldTraits;

} // namespace Engine
