// The JSON fields of the workspace and its member records. Every member name is the field name;
// std::optional fields are optional, all others required.

#include "client/Workspace.h"

namespace kestrin {

namespace {

using json::field;

// Each key string matches its member's name exactly, here in snake_case. The member pointer is
// checked by the compiler, but the key text is not. Renaming a member without changing its key
// makes the decoder look for a different JSON field.
const auto profileFields = std::make_tuple(
    field("user_id", &Profile::user_id), field("name", &Profile::name),
    field("requested_role", &Profile::requested_role), field("role", &Profile::role),
    field("nation", &Profile::nation), field("birth_date", &Profile::birth_date),
    field("category", &Profile::category),
    field("competition_category", &Profile::competition_category),
    field("coaching_category", &Profile::coaching_category),
    field("approved_category", &Profile::approved_category), field("fis_id", &Profile::fis_id),
    field("fisi_code", &Profile::fisi_code), field("bio", &Profile::bio),
    field("teammates_allowed", &Profile::teammates_allowed),
    field("birth_year", &Profile::birth_year));

// All four members are QString, so every period needs all four keys. start and end are taken as
// text; nothing here checks that they are dates.
const auto teamPeriodFields =
    std::make_tuple(field("name", &TeamPeriod::name), field("start", &TeamPeriod::start),
                    field("end", &TeamPeriod::end), field("criteria", &TeamPeriod::criteria));

// periods is optional, so a team JSON without that key still decodes. When it is present, each
// element goes through the TeamPeriod table above.
const auto teamFields =
    std::make_tuple(field("id", &Team::id), field("name", &Team::name),
                    field("location", &Team::location), field("periods", &Team::periods));

const auto joinRequestFields = std::make_tuple(
    field("id", &JoinRequest::id), field("name", &JoinRequest::name),
    field("team_name", &JoinRequest::team_name), field("role", &JoinRequest::role),
    field("category", &JoinRequest::category), field("status", &JoinRequest::status));

// session_id and video_url are read under exactly these keys. Whether a note may lack them depends
// only on the member types in the header.
const auto teamNoteFields = std::make_tuple(
    field("author_id", &TeamNote::author_id), field("athlete_id", &TeamNote::athlete_id),
    field("session_id", &TeamNote::session_id), field("body", &TeamNote::body),
    field("video_url", &TeamNote::video_url));

// Example: {"time": 1234.5, "status": "Finished"} gives time 1234.5 hundredths, which is 12.345 s.
// {"status": "Finished"} without a time gives a Lap whose time is none, because time is
// std::optional. A missing status makes the lap fail to decode.
const auto lapFields = std::make_tuple(field("time", &Lap::time), field("status", &Lap::status));

// Keys switch to camelCase here (algorithmVersion), unlike Profile's snake_case. The last four
// fields are optional in Recording, so only id through laps must be present. Each element of laps
// is decoded with the Lap table.
const auto recordingFields = std::make_tuple(
    field("id", &Recording::id), field("name", &Recording::name), field("date", &Recording::date),
    field("discipline", &Recording::discipline), field("venue", &Recording::venue),
    field("minutes", &Recording::minutes), field("laps", &Recording::laps),
    field("source", &Recording::source), field("block", &Recording::block),
    field("course", &Recording::course), field("algorithmVersion", &Recording::algorithmVersion));

// Plan uses camelCase keys such as updatedAt, canManage and assignedCount. A key and its member
// name still match one to one.
const auto planFields = std::make_tuple(
    field("updatedAt", &Plan::updatedAt), field("canManage", &Plan::canManage),
    field("timeZone", &Plan::timeZone), field("id", &Plan::id), field("name", &Plan::name),
    field("date", &Plan::date), field("time", &Plan::time), field("venue", &Plan::venue),
    field("discipline", &Plan::discipline), field("athletes", &Plan::athletes),
    field("applied", &Plan::applied), field("focus", &Plan::focus),
    field("categories", &Plan::categories), field("assignedCount", &Plan::assignedCount),
    field("confirmedCount", &Plan::confirmedCount), field("course", &Plan::course),
    field("block", &Plan::block));

// The group and candidate tables decode the elements of Workspace's teammateVisibilityGroups and
// teammateVisibilityCandidates lists.
const auto groupFields = std::make_tuple(field("id", &TeammateVisibilityGroup::id),
                                         field("teamId", &TeammateVisibilityGroup::teamId),
                                         field("grantedBy", &TeammateVisibilityGroup::grantedBy),
                                         field("startsAt", &TeammateVisibilityGroup::startsAt),
                                         field("endsAt", &TeammateVisibilityGroup::endsAt),
                                         field("athleteIds", &TeammateVisibilityGroup::athleteIds),
                                         field("active", &TeammateVisibilityGroup::active));

const auto candidateFields =
    std::make_tuple(field("id", &TeammateVisibilityCandidate::id),
                    field("name", &TeammateVisibilityCandidate::name),
                    field("category", &TeammateVisibilityCandidate::category),
                    field("avatarUrl", &TeammateVisibilityCandidate::avatarUrl));

const auto historyFields = std::make_tuple(field("complete", &WorkspaceHistory::complete),
                                           field("next", &WorkspaceHistory::next),
                                           field("scope", &WorkspaceHistory::scope));

// Workspace nests the other records: profile, team, recordings, notes and the rest. Each is
// decoded by its own decoder, so every nested type needs both a table above and a line below.
const auto workspaceFields = std::make_tuple(
    field("teammateVisibilityCandidates", &Workspace::teammateVisibilityCandidates),
    field("teammateVisibilityGroups", &Workspace::teammateVisibilityGroups),
    field("visibilityRefreshAt", &Workspace::visibilityRefreshAt),
    field("userId", &Workspace::userId), field("history", &Workspace::history),
    field("syncedAt", &Workspace::syncedAt), field("profile", &Workspace::profile),
    field("team", &Workspace::team), field("members", &Workspace::members),
    field("sessions", &Workspace::sessions), field("recordings", &Workspace::recordings),
    field("joinRequest", &Workspace::joinRequest), field("joinRequests", &Workspace::joinRequests),
    field("notes", &Workspace::notes), field("teammatesAllowed", &Workspace::teammatesAllowed));

} // namespace

// Each line joins one record type to its table. The twelve lines cover the twelve tables above,
// one type each, so a new record type needs both a table and a line here.
KESTRIN_RECORD_DECODER(Profile, profileFields)
KESTRIN_RECORD_DECODER(TeamPeriod, teamPeriodFields)
KESTRIN_RECORD_DECODER(Team, teamFields)
KESTRIN_RECORD_DECODER(JoinRequest, joinRequestFields)
KESTRIN_RECORD_DECODER(TeamNote, teamNoteFields)
KESTRIN_RECORD_DECODER(Lap, lapFields)
KESTRIN_RECORD_DECODER(Recording, recordingFields)
KESTRIN_RECORD_DECODER(Plan, planFields)
KESTRIN_RECORD_DECODER(TeammateVisibilityGroup, groupFields)
KESTRIN_RECORD_DECODER(TeammateVisibilityCandidate, candidateFields)
KESTRIN_RECORD_DECODER(WorkspaceHistory, historyFields)
KESTRIN_RECORD_DECODER(Workspace, workspaceFields)

} // namespace kestrin
