#!/usr/bin/env python3
"""Writes tests/service/fixtures/team.json: a ski team of about forty athletes across the seven age
classes with coaches, a team account, planned sessions with coach notes, a season of recordings
(team sessions shared by several athletes, so that they can be ranked together), FIS points lists
and results, and FISI race histories.

The output is deterministic (fixed seed); run it again after changing it:
    python3 scripts/team-fixture.py
"""

import datetime as dt
import json
import os
import random

SEED = 20261214
TODAY = dt.date(2026, 12, 13)  # the last day with recordings
SEASON_START = dt.date(2026, 7, 1)
LAST_SEASON = (dt.date(2026, 1, 5), dt.date(2026, 4, 12))
TEAM = "team-tarvisio"
FIS_SITE = "https://www.fis-ski.com"
FISI_SITE = "https://www.fisi.org"

rng = random.Random(SEED)

# Season 2026/27 ends in 2027: the age class follows 2027 minus the birth year.
CLASSES = [
    ("Super Baby", range(2019, 2022), 4),
    ("Baby", range(2017, 2019), 5),
    ("Cuccioli", range(2015, 2017), 6),
    ("Ragazzi", range(2013, 2015), 7),
    ("Allievi", range(2011, 2013), 7),
    ("Giovani", range(2006, 2011), 7),
    ("Senior", range(1998, 2006), 4),
]

FIRST_WOMEN = ["Giulia", "Sofia", "Aurora", "Alice", "Ginevra", "Emma", "Giorgia", "Beatrice",
               "Anna", "Vittoria", "Chiara", "Noemi", "Marta", "Elena", "Irene", "Lucia",
               "Martina", "Sara", "Greta", "Nicole"]
FIRST_MEN = ["Leonardo", "Francesco", "Tommaso", "Edoardo", "Alessandro", "Lorenzo", "Mattia",
             "Gabriele", "Riccardo", "Andrea", "Diego", "Nicolò", "Filippo", "Samuele", "Pietro",
             "Davide", "Luca", "Matteo", "Giacomo", "Federico"]
LAST = ["Rossi", "Bianchi", "Zanetti", "De Monte", "Kravanja", "Della Mea", "Buzzi", "Mauro",
        "Pittino", "Di Centa", "Schnabl", "Moretti", "Costantini", "Zamolo", "Piussi", "Urbani",
        "Cimenti", "Tassotti", "Fabris", "Vuerich", "Gasparini", "Romanin", "Marcon", "Sbrizzai",
        "Ortis", "Tosoni", "Lepore", "Candotti", "Pezzetta", "Ferigo", "Cattarin", "Solari",
        "Marsilli", "Bulfon", "Craighero", "Englaro", "Not", "Unfer", "Mentil", "Agostinis"]

VENUES = [("Tarvisio", ["Di Prampero", "Florianca"]), ("Sella Nevea", ["Canin", "Slalom 1"]),
          ("Piancavallo", ["Nazionale", "Sauc"]), ("Zoncolan", ["Agonistica"]),
          ("Stelvio", ["Livrio"]), ("Val Senales", ["Grawand"])]
DISCIPLINES = {"Slalom": 4300, "Giant Slalom": 6200, "Super-G": 7400, "Downhill": 9100}
FREE = "Free skiing"
RACE_VENUES = ["Tarvisio", "Sella Nevea", "Piancavallo", "Forni di Sopra", "Cortina d'Ampezzo",
               "Bormio", "Santa Caterina", "Pila", "Folgaria"]


def disciplines_of(age_class):
    order = ["Super Baby", "Baby", "Cuccioli", "Ragazzi", "Allievi", "Giovani", "Senior"]
    rank = order.index(age_class)
    names = ["Slalom", "Giant Slalom"]
    if rank >= 3:
        names.append("Super-G")
    if rank >= 5:
        names.append("Downhill")
    return names


def block_of(day):
    if day.month in (7, 8):
        return "Summer"
    if day.month in (9, 10) or (day.month == 11 and day.day < 16):
        return "Autumn"
    return "Winter"


def days_between(first, last):
    return [first + dt.timedelta(days=n) for n in range((last - first).days + 1)]


def laps_for(discipline, count, skill):
    base = DISCIPLINES.get(discipline, 5800)
    laps = []
    for n in range(count):
        roll = rng.random()
        if roll < 0.05:
            laps.append({"status": "DNF"})
        elif roll < 0.07:
            laps.append({"status": "DSQ"})
        elif roll < 0.08:
            laps.append({"status": "Finished"})  # timing lost
        else:
            spread = rng.randint(0, 700)
            laps.append({"time": float(int(base * skill) + spread - n * 9), "status": "Finished"})
    return laps


# People.
users = []
athletes = []
women = list(FIRST_WOMEN)
men = list(FIRST_MEN)
rng.shuffle(women)
rng.shuffle(men)
last_names = list(LAST)
rng.shuffle(last_names)
serial = 0
for age_class, years, count in CLASSES:
    for n in range(count):
        serial += 1
        woman = (serial % 2) == 0
        first = (women if woman else men).pop()
        last = last_names.pop()
        year = rng.choice(list(years))
        birth = dt.date(year, rng.randint(1, 12), rng.randint(1, 28))
        uid = "u-t%02d" % serial
        profile = {
            "user_id": uid,
            "name": f"{first} {last}",
            "requested_role": "athlete",
            "role": "athlete",
            "nation": "ITA",
            "birth_date": birth.isoformat(),
            "birth_year": year,
            "category": "Women" if woman else "Men",
            "competition_category": age_class,
            "approved_category": age_class,
            "teammates_allowed": age_class not in ("Super Baby", "Baby"),
        }
        # A few athletes miss data the dashboard has to cope with.
        if serial == 7:
            del profile["category"]
        if serial == 12:
            del profile["competition_category"]
            del profile["approved_category"]
        if serial != 9:
            profile["fisi_code"] = "FVG%05d" % (41000 + serial * 37)
        if age_class in ("Giovani", "Senior") and serial not in (31, 38):
            profile["fis_id"] = str(6500000 + serial * 311)
        if age_class in ("Allievi",) and serial % 3 == 0:
            profile["fis_id"] = str(6500000 + serial * 311)  # a first FIS licence
        email = f"{first}.{last}".lower().replace(" ", "").replace("ò", "o") + "@tarvisio.test"
        users.append({"email": email, "password": "snowline-team-athlete", "team": TEAM,
                      "profile": profile})
        athletes.append((profile, age_class, 0.9 + rng.random() * 0.25))

coaches = [
    {"user_id": "u-tcoach1", "name": "Stefano Zardini", "requested_role": "coach", "role": "coach",
     "nation": "ITA", "coaching_category": "Giovani", "approved_category": "Giovani"},
    {"user_id": "u-tcoach2", "name": "Paola Englaro", "requested_role": "coach", "role": "coach",
     "nation": "ITA", "coaching_category": "Cuccioli"},
    {"user_id": "u-tcoach3", "name": "Ivan Kravanja", "requested_role": "coach", "role": "athlete",
     "nation": "SLO", "coaching_category": "Ragazzi"},
]
for coach in coaches:
    users.append({"email": coach["name"].lower().replace(" ", ".") + "@tarvisio.test",
                  "password": "snowline-team-coach", "team": TEAM, "profile": coach})
users.append({"email": "team@tarvisio.test", "password": "snowline-team-leader", "team": TEAM,
              "profile": {"user_id": "u-tleader", "name": "Sci Club Tarvisio",
                          "requested_role": "team", "role": "leader", "nation": "ITA"}})

team = {
    "id": TEAM,
    "name": "Sci Club Tarvisio",
    "location": "Tarvisio, Friuli Venezia Giulia",
    "periods": [
        {"name": "Winter", "start": "2026-11-16", "end": "2027-04-15",
         "criteria": "Races, gates and tapering"},
        {"name": "Summer", "start": "2026-07-01", "end": "2026-08-31",
         "criteria": "Glacier volume and technique"},
        {"name": "Autumn", "start": "2026-09-01", "end": "2026-11-15",
         "criteria": "Gates, speed and race simulation"},
    ],
}

# Recordings: team sessions that several athletes share (one id per session, so that the podium
# ranks them together), then each athlete's own sessions.
recordings = {profile["user_id"]: [] for profile, _, _ in athletes}
team_days = sorted(rng.sample(days_between(SEASON_START, TODAY), 36))
for n, day in enumerate(team_days):
    venue, courses = rng.choice(VENUES)
    discipline = rng.choice(["Slalom", "Giant Slalom", "Giant Slalom", "Super-G"])
    group = [a for a in athletes if discipline in disciplines_of(a[1])]
    group = rng.sample(group, min(len(group), rng.randint(5, 12)))
    source = "phone-gps" if n % 3 else "manual"
    course = rng.choice(courses)
    for profile, age_class, skill in group:
        record = {"id": "ts-%03d" % (n + 1), "name": f"{discipline} team session",
                  "date": day.isoformat(), "discipline": discipline, "venue": venue,
                  "minutes": float(rng.randint(90, 180)),
                  "laps": laps_for(discipline, rng.randint(4, 8), skill), "block": block_of(day),
                  "course": course, "algorithmVersion": "2.3"}
        if source != "manual":
            record["source"] = source
        recordings[profile["user_id"]].append(record)

for profile, age_class, skill in athletes:
    uid = profile["user_id"]
    own_days = sorted(rng.sample(days_between(SEASON_START, TODAY), rng.randint(38, 62)))
    last_days = sorted(rng.sample(days_between(*LAST_SEASON), rng.randint(10, 22)))
    for n, day in enumerate(last_days + own_days):
        discipline = rng.choice(disciplines_of(age_class) + [FREE])
        venue, courses = rng.choice(VENUES)
        roll = rng.random()
        source = "simulation" if roll < 0.06 else ("manual" if roll < 0.3 else "phone-gps")
        record = {"id": "r-%s-%03d" % (uid[2:], n + 1), "name": f"{discipline} training",
                  "date": day.isoformat(), "discipline": discipline, "venue": venue,
                  "minutes": float(rng.randint(45, 170)),
                  "laps": [] if discipline == FREE else laps_for(discipline, rng.randint(3, 9), skill),
                  "block": block_of(day), "algorithmVersion": "2.3"}
        if source != "manual":
            record["source"] = source
        if discipline != FREE and rng.random() < 0.8:
            record["course"] = rng.choice(courses)
        recordings[uid].append(record)
for uid in recordings:
    recordings[uid].sort(key=lambda r: (r["date"], r["id"]), reverse=True)

# Planned sessions and coach notes.
focuses = ["Early edge angle on the steep pitch", "Quiet upper body through the combination",
           "Line choice on the delay gates", "Glide position on the flats",
           "Pole plant timing in the vertical", "Start ramp and first three gates"]
sessions = []
notes = []
plan_days = [TODAY + dt.timedelta(days=d) for d in (-20, -12, -6, -2, 2, 3, 5, 9, 12, 16, 19, 26)]
for n, day in enumerate(plan_days):
    venue, courses = rng.choice(VENUES)
    classes = rng.sample([c[0] for c in CLASSES], rng.randint(1, 2))
    pool = [a[0]["user_id"] for a in athletes if a[1] in classes]
    assigned = sorted(rng.sample(pool, min(len(pool), rng.randint(3, 8))))
    applied = sorted(rng.sample(assigned, rng.randint(0, len(assigned))))
    discipline = rng.choice(["Slalom", "Giant Slalom", "Super-G"])
    plan = {"id": "tplan-%02d" % (n + 1), "name": f"{discipline} gates", "date": day.isoformat(),
            "time": rng.choice(["08:30", "09:00", "13:30", "14:00"]), "venue": venue,
            "discipline": discipline, "athletes": assigned, "applied": applied,
            "focus": rng.choice(focuses), "categories": classes, "course": rng.choice(courses),
            "block": block_of(day), "timeZone": "Europe/Rome",
            "updatedAt": 1796200000000 + n * 3600000}
    sessions.append(plan)
    for uid in assigned[: rng.randint(0, 3)]:
        note = {"author_id": rng.choice(["u-tcoach1", "u-tcoach2"]), "athlete_id": uid,
                "session_id": plan["id"],
                "body": rng.choice(["Hands forward at the transition, keep pressure on the outside ski.",
                                    "Good rhythm; attack the last third of the course.",
                                    "Work on the early turn above the blue gate.",
                                    "Recovery between runs was short: take two more minutes."]),
                "video_url": ""}
        if rng.random() < 0.5:
            note["video_url"] = "https://video.tarvisio.test/runs/%s-%s" % (plan["id"], uid)
        notes.append(note)

join_requests = [
    {"id": "tjr-1", "user": "u-tj1", "team": TEAM, "name": "Mirko Tolazzi", "team_name": team["name"],
     "role": "athlete", "category": "Ragazzi", "status": "pending"},
    {"id": "tjr-2", "user": "u-tj2", "team": TEAM, "name": "Ilaria Zanier", "team_name": team["name"],
     "role": "athlete", "category": "Allievi", "status": "pending"},
    {"id": "tjr-3", "user": "u-tj3", "team": TEAM, "name": "Bruno Ceschia", "team_name": team["name"],
     "role": "coach", "category": "Baby", "status": "pending"},
    {"id": "tjr-4", "user": "u-tj4", "team": TEAM, "name": "Laura Pividori", "team_name": team["name"],
     "role": "athlete", "category": "Giovani", "status": "declined"},
]

# Federation data: FIS points lists and results for the FIS athletes, FISI histories for everyone
# with a FISI code, over the last and the current season.
RACE_DAYS = {2025: days_between(dt.date(2025, 12, 6), dt.date(2026, 4, 5)),
             2026: days_between(dt.date(2026, 11, 21), TODAY)}


def season_label(year):
    return "%d/%s" % (year, str(year + 1)[-2:])


fis = {}
fisi = {}
for profile, age_class, skill in athletes:
    names = disciplines_of(age_class)
    code = profile.get("fisi_code")
    if code:
        races = []
        for year, days in RACE_DAYS.items():
            for n, day in enumerate(sorted(rng.sample(days, rng.randint(3, 9) if year == 2025 else rng.randint(1, 4)))):
                discipline = rng.choice(names)
                roll = rng.random()
                placing = "DNF" if roll < 0.1 else ("DSQ" if roll < 0.14 else str(rng.randint(1, 60)))
                race = {"id": "fisi-%s-%d-%02d" % (code, year, n + 1), "date": day.isoformat(),
                        "venue": rng.choice(RACE_VENUES), "discipline": discipline,
                        "category": age_class, "placing": placing,
                        "url": f"{FISI_SITE}/risultati/gara/{code}-{year}-{n + 1}",
                        "federation": "FISI", "athleteCode": code}
                if placing.isdigit():
                    race["time"] = "%d:%05.2f" % divmod(DISCIPLINES[discipline] * skill / 100 + rng.random() * 8, 60)
                    race["rankingPoints"] = round(rng.uniform(35, 190), 2)
                if n == 0 and year == 2026 and profile["user_id"] in ("u-t14", "u-t20"):
                    race["rankingPoints"] = 120.5  # equal points: the later race wins
                races.append(race)
        races.sort(key=lambda r: (r["date"], r["id"]), reverse=True)
        fisi[code] = {"races": races, "coverage": "Complete history of the regional circuit."}
    fis_id = profile.get("fis_id")
    if fis_id:
        lists = []
        for year in (2026, 2025):
            for number in ((3, 2, 1) if year == 2026 else (6, 5, 4, 3, 2, 1)):
                points = {}
                for d in ("SL", "GS", "SG", "DH"):
                    if (d == "DH" and age_class == "Allievi") or rng.random() < 0.12:
                        points[d] = None
                    else:
                        points[d] = round(rng.uniform(28, 140) * skill, 2)
                lists.append({"label": f"{number}. FIS points list {season_label(year)}",
                              "url": f"{FIS_SITE}/DB/alpine-skiing/fis-points-lists.html?list={year}{number:02d}&competitorid={fis_id}",
                              "points": points, "federation": "FIS",
                              "validFrom": dt.date(year, 7 + number, 1).isoformat() if number < 6 else dt.date(year + 1, 1, 15).isoformat()})
        races = []
        for year, days in RACE_DAYS.items():
            for n, day in enumerate(sorted(rng.sample(days, rng.randint(2, 6)))):
                discipline = rng.choice(names)
                placing = "DNF" if rng.random() < 0.12 else str(rng.randint(1, 80))
                races.append({"id": "fis-%s-%d-%02d" % (fis_id, year, n + 1), "date": day.isoformat(),
                              "venue": rng.choice(RACE_VENUES), "discipline": discipline,
                              "category": "FIS", "placing": placing,
                              "url": f"{FIS_SITE}/DB/general/results.html?raceid={fis_id}{year}{n + 1:02d}",
                              "racePoints": round(rng.uniform(20, 160), 2),
                              "federation": "FIS", "athleteCode": fis_id})
        races.sort(key=lambda r: (r["date"], r["id"]), reverse=True)
        fis[fis_id] = {"lists": lists, "races": races,
                       "profileUrl": f"{FIS_SITE}/DB/general/athlete-biography.html?competitorid={fis_id}"}


def dumps(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write(path):
    out = ["{"]
    out.append('"season": ' + dumps({"from": SEASON_START.isoformat(), "to": TODAY.isoformat(),
                                     "seed": SEED}) + ",")
    out.append('"teams": [' + dumps(team) + "],")
    out.append('"users": [\n' + ",\n".join(dumps(u) for u in users) + "\n],")
    out.append('"joinRequests": [\n' + ",\n".join(dumps(j) for j in join_requests) + "\n],")
    out.append('"sessions": [\n' + ",\n".join(dumps(s) for s in sessions) + "\n],")
    out.append('"notes": [\n' + ",\n".join(dumps(n) for n in notes) + "\n],")
    parts = []
    for uid, items in recordings.items():
        parts.append(dumps(uid) + ": [\n" + ",\n".join(dumps(r) for r in items) + "\n]")
    out.append('"recordings": {\n' + ",\n".join(parts) + "\n},")
    out.append('"fis": {\n' + ",\n".join(dumps(k) + ": " + dumps(v) for k, v in fis.items()) + "\n},")
    out.append('"fisi": {\n' + ",\n".join(dumps(k) + ": " + dumps(v) for k, v in fisi.items()) + "\n}")
    out.append("}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


here = os.path.dirname(os.path.abspath(__file__))
write(os.path.join(here, "..", "tests", "service", "fixtures", "team.json"))
print("athletes:", len(athletes), "recordings:", sum(len(v) for v in recordings.values()),
      "FIS:", len(fis), "FISI:", len(fisi))
