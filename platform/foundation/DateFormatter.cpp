#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/IcuUtf8.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <unordered_map>

namespace platform {

namespace {

// Making an ICU formatter reads the locale's date symbols and number
// formats, far dearer than copying one: each thread keeps one prepared
// formatter per pattern and locale (zone-less; the zone is set on the copy)
// and hands out copies. Lists that write a date per row pay only the copy.
std::unique_ptr<icu::SimpleDateFormat> copyOfPreparedFormat(const std::string& pattern, const std::string& localeId)
{
    constexpr size_t kMaxKept = 64;
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> kept;
    std::string key = localeId;
    key.push_back('\0');
    key += pattern;
    auto it = kept.find(key);
    if (it == kept.end()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale(localeId.c_str());
        auto format = std::make_unique<icu::SimpleDateFormat>(icuStringFromUtf8(pattern), locale, status);
        if (U_FAILURE(status))
            return nullptr;
        // The Gregorian calendar whatever the locale's own calendar is.
        UErrorCode calStatus = U_ZERO_ERROR;
        auto* cal = new icu::GregorianCalendar(locale, calStatus);
        if (U_SUCCESS(calStatus))
            format->adoptCalendar(cal);
        else
            delete cal;
        // Strict: no lenient field values, no skipped or partial literals,
        // no alternative patterns.
        format->setLenient(false);
        UErrorCode attrStatus = U_ZERO_ERROR;
        format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, attrStatus);
        format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, attrStatus);
        format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, attrStatus);
        format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, attrStatus);
        if (kept.size() >= kMaxKept)
            kept.clear();
        it = kept.emplace(std::move(key), std::move(format)).first;
    }
    return std::unique_ptr<icu::SimpleDateFormat>(it->second->clone());
}

} // namespace

DateFormatter::DateFormatter()
    : DateFormatter(std::string_view())
{
}

DateFormatter::DateFormatter(std::string_view pattern, std::optional<TimeZone> zone, std::string_view locale)
    : m_pattern(pattern)
    , m_zone(std::move(zone))
    , m_locale(locale.empty() ? "en_US_POSIX" : std::string(locale))
{
}

DateFormatter::DateFormatter(const DateFormatter& other)
    : m_pattern(other.m_pattern)
    , m_zone(other.m_zone)
    , m_locale(other.m_locale)
{
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other)
{
    if (this != &other) {
        m_pattern = other.m_pattern;
        m_zone = other.m_zone;
        m_locale = other.m_locale;
        m_format.reset();
    }
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormatFromTemplate(std::string_view dateTemplate, std::string_view locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where(std::string(locale).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status) || !generator)
        return {};
    // The platform keeps the template's hour cycle ("hh": 12 hours) whatever
    // the locale prefers.
    icu::UnicodeString pattern = generator->getBestPattern(icuStringFromUtf8(dateTemplate), UDATPG_MATCH_HOUR_FIELD_LENGTH, status);
    if (U_FAILURE(status))
        return {};
    std::string out;
    pattern.toUTF8String(out);
    return out;
}

void DateFormatter::setDateFormat(std::string_view pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    if (m_format)
        m_format->applyPattern(icuStringFromUtf8(m_pattern));
}

void DateFormatter::setTimeZone(std::optional<TimeZone> zone)
{
    m_zone = std::move(zone);
}

void DateFormatter::setLocale(std::string_view locale)
{
    std::string id = locale.empty() ? "en_US_POSIX" : std::string(locale);
    if (id == m_locale)
        return;
    m_locale = std::move(id);
    m_format.reset(); // the locale is fixed when the ICU formatter is made
}

icu::SimpleDateFormat* DateFormatter::prepared() const
{
    const TimeZone zone = m_zone ? *m_zone : TimeZone::defaultZone();
    if (!m_format) {
        m_format = copyOfPreparedFormat(m_pattern, m_locale);
        if (!m_format)
            return nullptr;
        m_appliedZone.clear();
    }
    if (m_appliedZone != zone.identifier()) {
        m_format->setTimeZone(zone.icuZone());
        m_appliedZone = zone.identifier();
    }
    return m_format.get();
}

std::string DateFormatter::stringFromDate(Date date) const
{
    // Past the four-digit years there is nothing a pattern could show, and
    // ICU would count the fields beyond the range of its integers.
    if (!date.isRepresentable())
        return {};
    icu::SimpleDateFormat* format = prepared();
    if (!format)
        return {};
    icu::UnicodeString out;
    format->format(date.timeIntervalSince1970() * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const
{
    icu::SimpleDateFormat* format = prepared();
    if (!format || text.empty())
        return std::nullopt;
    // ICU skips white space before the first field even when strict; a text
    // that does not start the way the pattern does is no date.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (isSpace(text.front()) && (m_pattern.empty() || !isSpace(m_pattern.front())))
        return std::nullopt;
    icu::UnicodeString input = icuStringFromUtf8(text);
    icu::ParsePosition pos(0);
    UDate ms = format->parse(input, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length())
        return std::nullopt;
    return Date(ms / 1000.0);
}

} // namespace platform
