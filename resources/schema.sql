-- Tolvarn database: every table, its indexes and the rows the default settings
-- point to. Run once on a new, empty (encrypted) database file.
--
-- Record ids are 30-character texts; dates are "yyyy-MM-dd" texts; rich-text
-- documents are BLOBs. Items of a note are read back without an ORDER BY, so
-- the per-note indexes are on noteId alone: rows of one note then come in
-- insertion (rowid) order.

-- Notes and their items ------------------------------------------------------

CREATE TABLE tb_note (
    id       TEXT NOT NULL PRIMARY KEY,
    title    TEXT,
    pack     TEXT,
    source   TEXT,
    remark   TEXT,
    riqi_c   TEXT,
    riqi_u   TEXT,
    leiXing  INTEGER
);
CREATE INDEX ix_note_pack ON tb_note (pack);

CREATE TABLE tb_noteWord (
    id      TEXT NOT NULL PRIMARY KEY,
    noteId  TEXT,
    oText   TEXT,
    tText   TEXT,
    ciXing  TEXT,
    glText  TEXT,
    level   INTEGER
);
CREATE INDEX ix_noteWord_noteId ON tb_noteWord (noteId);
CREATE INDEX ix_noteWord_oText  ON tb_noteWord (oText);
CREATE INDEX ix_noteWord_glText ON tb_noteWord (glText);

CREATE TABLE tb_notePhrase (
    id       TEXT NOT NULL PRIMARY KEY,
    noteId   TEXT,
    oText    TEXT,
    tText    TEXT,
    glText   TEXT,
    glText1  TEXT,
    level    INTEGER
);
CREATE INDEX ix_notePhrase_noteId  ON tb_notePhrase (noteId);
CREATE INDEX ix_notePhrase_oText   ON tb_notePhrase (oText);
CREATE INDEX ix_notePhrase_glText  ON tb_notePhrase (glText);
CREATE INDEX ix_notePhrase_glText1 ON tb_notePhrase (glText1);

CREATE TABLE tb_noteSentence (
    id       TEXT NOT NULL PRIMARY KEY,
    noteId   TEXT,
    oText    TEXT,
    tText    TEXT,
    glText1  TEXT,
    glText2  TEXT,
    glText3  TEXT,
    level    INTEGER
);
CREATE INDEX ix_noteSentence_noteId  ON tb_noteSentence (noteId);
CREATE INDEX ix_noteSentence_oText   ON tb_noteSentence (oText);
CREATE INDEX ix_noteSentence_glText1 ON tb_noteSentence (glText1);
CREATE INDEX ix_noteSentence_glText2 ON tb_noteSentence (glText2);
CREATE INDEX ix_noteSentence_glText3 ON tb_noteSentence (glText3);

-- Word bank, past forms, inflected forms --------------------------------------

CREATE TABLE tb_word (
    id      TEXT NOT NULL PRIMARY KEY,
    oText   TEXT,
    tText   TEXT,
    ciXing  TEXT,
    glText  TEXT
);
-- Exact lookups and the ordered word list use the plain index; prefix searches
-- with LIKE (which ignores letter case) use the NOCASE one.
CREATE INDEX ix_word_oText       ON tb_word (oText);
CREATE INDEX ix_word_oText_nocase ON tb_word (oText COLLATE NOCASE);

-- A base form may have more than one row (lie: lay/lain and lied/lied).
CREATE TABLE tb_past (
    oText   TEXT,
    p1Text  TEXT,
    p2Text  TEXT
);
CREATE INDEX ix_past_oText ON tb_past (oText);

CREATE TABLE tb_wordChange (
    id     TEXT NOT NULL PRIMARY KEY,
    otext  TEXT,
    ctext  TEXT
);
CREATE INDEX ix_wordChange_ctext ON tb_wordChange (ctext);
CREATE INDEX ix_wordChange_otext ON tb_wordChange (otext, ctext);

-- Listening material ------------------------------------------------------------

CREATE TABLE tb_QuickChi2Eng (
    ID       TEXT NOT NULL PRIMARY KEY,
    Title    TEXT,
    Content  TEXT,
    InsDate  TEXT,
    remark   TEXT
);
CREATE INDEX ix_QuickChi2Eng_InsDate ON tb_QuickChi2Eng (InsDate);

CREATE TABLE tb_ShortEssay (
    ID       TEXT NOT NULL PRIMARY KEY,
    Title    TEXT,
    Content  TEXT,
    InsDate  TEXT,
    Pack     TEXT,
    remark   TEXT
);
CREATE INDEX ix_ShortEssay_Pack ON tb_ShortEssay (Pack, InsDate);

-- Question bank -------------------------------------------------------------------

-- The implicit rowid is the question number users see, so there is no INTEGER
-- PRIMARY KEY column (it would replace the rowid) and the file is never vacuumed.
CREATE TABLE tb_question (
    id           TEXT NOT NULL UNIQUE,
    lvl          INTEGER,
    description  TEXT,
    captureDate  TEXT,
    packId       TEXT,
    posId        TEXT,
    quesType     TEXT,
    reason       TEXT,
    remark       TEXT,
    tmp1         TEXT,
    tmp2         TEXT,
    tmp3         TEXT,
    question     BLOB,
    answer       BLOB,
    annex        BLOB
);
CREATE INDEX ix_question_packId ON tb_question (packId, posId);

CREATE TABLE tb_category (
    id     TEXT NOT NULL PRIMARY KEY,
    NianJi TEXT,
    XueQi  TEXT,
    XueKe  TEXT,
    title  TEXT
);
CREATE INDEX ix_category_kind ON tb_category (NianJi, XueQi, XueKe);

CREATE TABLE tb_pack (
    id      TEXT NOT NULL PRIMARY KEY,
    PID     TEXT,
    cateId  TEXT,
    title   TEXT,
    remark  TEXT
);
CREATE INDEX ix_pack_cateId ON tb_pack (cateId);
CREATE INDEX ix_pack_PID    ON tb_pack (PID);

-- Ids begin with the creation time: the primary key also orders papers newest first.
CREATE TABLE tb_plan (
    Id         TEXT NOT NULL PRIMARY KEY,
    MingCheng  TEXT,
    RiQi       TEXT,
    IDS        TEXT
);

-- Rows the defaults point to ------------------------------------------------------

-- Note "1" receives the copies made by the level search; it lives in the pack
-- the search switches the list to, and the note manager refuses to delete it.
INSERT INTO tb_note (id, title, pack, source, remark, riqi_c, riqi_u, leiXing)
VALUES ('1', '层级检索结果', '默认', '', '按层级检索时自动填写，请勿删除',
        date('now', 'localtime'), date('now', 'localtime'), 0);

-- The category and directory named by the default current category and directory.
INSERT INTO tb_category (id, NianJi, XueQi, XueKe, title)
VALUES ('20141229205825551E56C34978B1A4', '初二', '上学期', '英语', '初二上学期英语');

INSERT INTO tb_pack (id, PID, cateId, title, remark)
VALUES ('2014122920582694337632E88512C4', '-1', '20141229205825551E56C34978B1A4', '默认目录', NULL);
