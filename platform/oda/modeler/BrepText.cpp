#include "BrepText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace qvoda {
namespace {

// The reader copies words into buffers of 255 bytes and lines into buffers
// of 256 (the version line into 100).
const size_t kLongestWord = 200;
const size_t kLongestLine = 255;
const size_t kLongestVersionLine = 99;
// Curves and surfaces that wrap curves and surfaces (trimmed, offset,
// extruded): the reader follows them by recursion.
const int kDeepestNesting = 16;
// The modeller's curves and surfaces have no higher degree.
const long kHighestDegree = 25;
// Locations are powers of earlier ones; a power is a small number.
const long kLargestPower = 1000;

const char* const kVersion = "CASCADE Topology V3, (c) Open Cascade";

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the text as the kernel's reader will: numbers as its stream reads
// them, words up to the next blank, the lines it reads whole.
class Walk {
public:
  explicit Walk(const std::string& text) : m_text(text) {}

  bool file() {
    return version() && locations() && curves(false) && curves(true) && polygons3d() &&
           polygonsOnTriangulations() && surfaces() && triangulations() && shapes() && shapeReference();
  }

private:
  size_t left() const { return m_text.size() - m_at; }

  void skipSpace() {
    while (m_at < m_text.size() && isSpace(m_text[m_at]))
      ++m_at;
  }

  bool word(std::string& found) {
    skipSpace();
    const size_t start = m_at;
    while (m_at < m_text.size() && !isSpace(m_text[m_at]))
      ++m_at;
    found.assign(m_text, start, m_at - start);
    return !found.empty() && found.size() < kLongestWord;
  }

  bool expect(const char* name) {
    std::string found;
    return word(found) && found == name;
  }

  // As a stream reads an int: a sign, digits, up to the first other char.
  bool integer(long& value) {
    skipSpace();
    size_t at = m_at;
    bool negative = false;
    if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
      negative = m_text[at++] == '-';
    const size_t digits = at;
    long read = 0;
    while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9') {
      read = read * 10 + (m_text[at++] - '0');
      if (read > INT_MAX)
        return false;
    }
    if (at == digits)
      return false;
    m_at = at;
    value = negative ? -read : read;
    return true;
  }

  bool integers(long n) {
    long ignored = 0;
    for (long i = 0; i < n; ++i)
      if (!integer(ignored))
        return false;
    return true;
  }

  bool flag(bool& set) {
    long value = 0;
    if (!integer(value) || (value != 0 && value != 1))
      return false;
    set = value == 1;
    return true;
  }

  // A table or array size: the items, each taking at least `perItem`
  // numbers of two bytes (a digit and a blank), must fit in what is left.
  bool size(long& n, long perItem = 1) {
    return integer(n) && n >= 0 && static_cast<unsigned long>(n) * perItem <= left() / 2;
  }

  // A real is a word that is wholly a finite number.
  bool real() {
    std::string found;
    if (!word(found))
      return false;
    double value = 0;
    const char* end = found.data() + found.size();
    auto parsed = std::from_chars(found.data(), end, value);
    return parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value);
  }

  bool reals(long n) {
    for (long i = 0; i < n; ++i)
      if (!real())
        return false;
    return true;
  }

  // The rest of the current line, as the reader's getline takes it.
  bool restOfLine(std::string* line = nullptr) {
    const size_t end = m_text.find('\n', m_at);
    if (end == std::string::npos || end - m_at >= kLongestLine)
      return false;
    if (line)
      line->assign(m_text, m_at, end - m_at);
    m_at = end + 1;
    return true;
  }

  bool version() {
    for (;;) {
      const size_t end = m_text.find('\n', m_at);
      const size_t stop = end == std::string::npos ? m_text.size() : end;
      if (stop - m_at > kLongestVersionLine)
        return false;
      std::string line(m_text, m_at, stop - m_at);
      while (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (end == std::string::npos)
        return false;
      m_at = end + 1;
      if (line == kVersion)
        return true;
    }
  }

  bool locations() {
    long count = 0;
    if (!expect("Locations") || !size(count, 2))
      return false;
    for (long i = 1; i <= count; ++i) {
      long kind = 0;
      if (!integer(kind))
        return false;
      if (kind == 1) {
        if (!reals(12))
          return false;
        continue;
      }
      if (kind != 2)
        return false;
      // Powers of earlier locations, up to a zero.
      long earlier = 0, power = 0;
      if (!integer(earlier))
        return false;
      while (earlier != 0) {
        if (earlier < 1 || earlier >= i || !integer(power) || std::labs(power) > kLargestPower ||
            !integer(earlier))
          return false;
      }
    }
    return true;
  }

  bool curves(bool in3d) {
    long count = 0;
    if (!expect(in3d ? "Curves" : "Curve2ds") || !size(count))
      return false;
    for (long i = 0; i < count; ++i)
      if (!curve(in3d, 0))
        return false;
    return true;
  }

  bool curve(bool in3d, int depth) {
    const long dims = in3d ? 3 : 2;
    long kind = 0;
    if (depth > kDeepestNesting || !integer(kind))
      return false;
    // Axes: a point and two (plane) or three (space) directions.
    const long axes = in3d ? 12 : 6;
    switch (kind) {
      case 1:  // line
        return reals(2 * dims);
      case 2:  // circle
      case 4:  // parabola
        return reals(axes + 1);
      case 3:  // ellipse
      case 5:  // hyperbola
        return reals(axes + 2);
      case 6: {  // Bezier
        bool rational = false;
        long degree = 0;
        if (!flag(rational) || !integer(degree) || degree < 0 || degree > kHighestDegree)
          return false;
        return reals((degree + 1) * (dims + (rational ? 1 : 0)));
      }
      case 7: {  // B-spline
        bool rational = false, periodic = false;
        long degree = 0, poles = 0, knots = 0;
        const long perPole = dims + 1;
        if (!flag(rational) || !flag(periodic) || !integer(degree) || degree < 1 || degree > kHighestDegree ||
            !size(poles, perPole) || !size(knots, 2))
          return false;
        if (!reals(poles * (dims + (rational ? 1 : 0))))
          return false;
        for (long k = 0; k < knots; ++k)
          if (!real() || !integers(1))
            return false;
        return true;
      }
      case 8:  // trimmed
        return reals(2) && curve(in3d, depth + 1);
      case 9:  // offset: in space it keeps a direction too
        return reals(in3d ? 4 : 1) && curve(in3d, depth + 1);
      default:
        return false;
    }
  }

  bool polygons3d() {
    long count = 0;
    if (!expect("Polygon3D") || !size(count))
      return false;
    for (long i = 0; i < count; ++i) {
      long nodes = 0;
      bool parameters = false;
      if (!size(nodes, 3) || !flag(parameters) || !real() || !reals(3 * nodes))
        return false;
      if (parameters && !reals(nodes))
        return false;
    }
    return true;
  }

  bool polygonsOnTriangulations() {
    long count = 0;
    if (!expect("PolygonOnTriangulations") || !size(count))
      return false;
    for (long i = 0; i < count; ++i) {
      long nodes = 0;
      bool parameters = false;
      std::string marker;
      if (!size(nodes) || !integers(nodes) || !word(marker) || !real() || !flag(parameters))
        return false;
      if (parameters && !reals(nodes))
        return false;
    }
    return true;
  }

  bool surfaces() {
    long count = 0;
    if (!expect("Surfaces") || !size(count))
      return false;
    for (long i = 0; i < count; ++i)
      if (!surface(0))
        return false;
    return true;
  }

  bool surface(int depth) {
    long kind = 0;
    if (depth > kDeepestNesting || !integer(kind))
      return false;
    const long axes = 12;
    switch (kind) {
      case 1:  // plane
        return reals(axes);
      case 2:  // cylinder
      case 4:  // sphere
        return reals(axes + 1);
      case 3:  // cone
      case 5:  // torus
        return reals(axes + 2);
      case 6:  // linear extrusion: a direction and a curve
        return reals(3) && curve(true, depth + 1);
      case 7:  // revolution: an axis and a curve
        return reals(6) && curve(true, depth + 1);
      case 8: {  // Bezier
        bool uRational = false, vRational = false;
        long uDegree = 0, vDegree = 0;
        if (!flag(uRational) || !flag(vRational) || !integer(uDegree) || !integer(vDegree) || uDegree < 0 ||
            vDegree < 0 || uDegree > kHighestDegree || vDegree > kHighestDegree)
          return false;
        return reals((uDegree + 1) * (vDegree + 1) * (3 + (uRational || vRational ? 1 : 0)));
      }
      case 9: {  // B-spline
        bool uRational = false, vRational = false, uPeriodic = false, vPeriodic = false;
        long uDegree = 0, vDegree = 0, uPoles = 0, vPoles = 0, uKnots = 0, vKnots = 0;
        if (!flag(uRational) || !flag(vRational) || !flag(uPeriodic) || !flag(vPeriodic) || !integer(uDegree) ||
            !integer(vDegree) || uDegree < 1 || vDegree < 1 || uDegree > kHighestDegree ||
            vDegree > kHighestDegree || !size(uPoles) || !size(vPoles) || !size(uKnots, 2) || !size(vKnots, 2))
          return false;
        // The poles are a grid: its whole size must fit.
        const long perPole = 3 + (uRational || vRational ? 1 : 0);
        if (static_cast<unsigned long>(uPoles) * static_cast<unsigned long>(vPoles) * perPole > left() / 2 ||
            !reals(uPoles * vPoles * perPole))
          return false;
        for (long k = 0; k < uKnots + vKnots; ++k)
          if (!real() || !integers(1))
            return false;
        return true;
      }
      case 10:  // rectangular trim
        return reals(4) && surface(depth + 1);
      case 11:  // offset
        return reals(1) && surface(depth + 1);
      default:
        return false;
    }
  }

  bool triangulations() {
    long count = 0;
    if (!expect("Triangulations") || !size(count))
      return false;
    for (long i = 0; i < count; ++i) {
      long nodes = 0, triangles = 0;
      bool uv = false, normals = false;
      // This modeller writes no normals.
      if (!size(nodes, 3) || !size(triangles, 3) || !flag(uv) || !flag(normals) || normals || !real() ||
          !reals(3 * nodes) || (uv && !reals(2 * nodes)) || !integers(3 * triangles))
        return false;
    }
    return true;
  }

  bool shapes() {
    long count = 0;
    if (!expect("TShapes") || !size(count))
      return false;
    for (long i = 0; i < count; ++i) {
      std::string kind, flags;
      if (!word(kind) || !geometry(kind) || !word(flags) || !subShapes())
        return false;
    }
    return true;
  }

  // The geometry the reader reads for the kind it takes the word for.
  bool geometry(const std::string& kind) {
    switch (kind[0]) {
      case 'V':
        return vertex();
      case 'E':
        return edge();
      case 'F':
        return face();
      default:
        return true;
    }
  }

  bool vertex() {
    if (!reals(4))
      return false;
    long representation = 0;
    do {
      if (!real() || !integer(representation))
        return false;
      bool read = true;
      if (representation == 1)
        read = integers(1);
      else if (representation == 2)
        read = integers(2);
      else if (representation == 3)
        read = real() && integers(1);
      if (!read || (representation > 0 && !integers(1)))
        return false;
    } while (representation > 0);
    return true;
  }

  bool edge() {
    if (!real() || !integers(3))
      return false;
    long representation = 0;
    std::string regularity;
    do {
      if (!integer(representation))
        return false;
      bool read = true;
      switch (representation) {
        case 1:  // 3D curve, location, range
          read = integers(2) && reals(2);
          break;
        case 2:  // curve on a surface
          read = integers(3) && reals(2);
          break;
        case 3:  // curve on a closed surface
          read = integers(2) && word(regularity) && integers(2) && reals(2);
          break;
        case 4:  // regularity between two surfaces
          read = word(regularity) && integers(4);
          break;
        case 5:  // 3D polygon
          read = integers(2);
          break;
        case 6:  // polygon on a triangulation
          read = integers(3);
          break;
        case 7:  // polygon on a closed triangulation
          read = integers(4);
          break;
        default:
          break;
      }
      if (!read)
        return false;
    } while (representation > 0);
    return true;
  }

  bool face() {
    long restriction = 0;
    if (!integer(restriction))
      return false;
    if (restriction == 2)
      return integers(1);
    if ((restriction == 0 || restriction == 1) && !(real() && integers(2)))
      return false;
    // The reader takes the rest of this line and the next line whole.
    return restOfLine() && restOfLine();
  }

  bool subShapes() {
    for (;;) {
      std::string reference;
      if (!word(reference))
        return false;
      if (reference[0] == '*')
        return true;
      if (!integers(1))
        return false;
    }
  }

  bool shapeReference() {
    std::string reference;
    if (!word(reference))
      return false;
    return reference[0] == '*' || integers(1);
  }

  const std::string& m_text;
  size_t m_at = 0;
};

}  // namespace

bool brepTextReadable(const std::string& text) {
  // The writer writes no NUL: a text holding one is none of its texts.
  if (std::memchr(text.data(), '\0', text.size()))
    return false;
  return Walk(text).file();
}

}  // namespace qvoda
