#pragma once

#include "PlatformModule.h"

#include <QMap>
#include <QSet>

#include <string>
#include <vector>

class OstrelPerson;
class OstrelGetPersonRequestMessage;
class OstrelGetPersonResponseMessage;
class OstrelAddPersonRequestMessage;
class OstrelAddPersonResponseMessage;
class OstrelAddPersonsRequestMessage;
class OstrelAddPersonsResponseMessage;
class OstrelModifyPersonRequestMessage;
class OstrelModifyPersonResponseMessage;
class OstrelDelPersonRequestMessage;
class OstrelDelPersonResponseMessage;
class OstrelDelUploadRequestMessage;
class OstrelDelUploadResponseMessage;
class OstrelGetArchiveRequestMessage;
class OstrelGetArchiveResponseMessage;
class OstrelAddArchiveRequestMessage;
class OstrelAddArchiveResponseMessage;
class OstrelModifyArchiveRequestMessage;
class OstrelModifyArchiveResponseMessage;
class OstrelDelArchiveRequestMessage;
class OstrelDelArchiveResponseMessage;

namespace demo {

// Face and licence-plate libraries: person groups (kind 1) and plate
// libraries (kind 2) as two trees of groups, the persons and plate records
// in them, and the person types.
//
// Each tree's root has id 1, is its own parent and has the code "001"; a
// child's code is its parent's code plus three digits. An add keeps the
// client's code when it is the parent's code plus three unused digits,
// otherwise takes the smallest free number; a 1000th child is refused
// (-7009). Persons keep their picture as a remote path.
//
// Users and roles given library masks by the user and role editors are
// governed by those (see LibraryMasks): they see and query only the
// libraries they hold. Every other user's face library answers with his
// mask from the fixture (add 1,
// delete 2, edit 4, query 8); an add needs bit 0 and a modify bit 2, else
// -6047. Plate libraries work alike with their own masks per user and
// library (a library without a grant takes its parent's); a plate library
// is deleted only when it is a leaf without records that no plate strategy
// names. The temporary library is the archive-group query of kind 3: one
// group with the user's mask, or none. A person type that a person carries
// is not deleted (-3285). An identity number is one person's (-3292), a
// plate number once in a library (-3291). The maker of a library holds on
// it the mask he holds on its parent.
class LibrariesModule : public PlatformModule
{
public:
    using PlatformModule::PlatformModule;

    QString name() const override { return QStringLiteral("libraries"); }
    bool createTables(QString *errorText) override;
    bool seed(const QJsonObject &fixture, QString *errorText) override;
    QVector<HandlerEntry> handlers() override;
    // add-persons --group G --count N: N generated persons in a face
    // library, for trees and pages beyond a page's cap.
    QVector<ControlEntry> controls() override;

    struct GroupRow {
        int id = 0;
        int parentId = 0;
        QString name;
        QString code;
        QString note;
        // What the group is used for (face libraries: 1 attendance).
        QVector<int> capabilities;
    };

private:
    // Whether a remote name is a file of the platform's store.
    bool isStoredFile(const std::string &remoteName) const;
    // Whether every picture a person request names (his record's and the
    // face list's) is a file of the store, or one of kept (those the
    // person had: an unchanged save keeps a face the store lost).
    bool namesStoredFaces(const OstrelPerson &person, const std::vector<std::string> &faces,
        const QSet<QString> &kept = {}) const;
    // The pictures a stored person names.
    QSet<QString> picturesOfPerson(int personId) const;
    // Copies uploaded person faces into every analysis server's store.
    void copyFacesToAnalysisServers(const std::vector<std::string> &faces) const;
    QVector<GroupRow> groups(int kind) const;
    // 0 and the new id and code, or the refusal code.
    int addGroup(int kind, GroupRow &row) const;
    // addGroup and the maker's mask on the new library (his mask on its
    // parent), stored together or not at all.
    int addOwnGroup(int kind, GroupRow &row, int makerId) const;
    int modifyGroup(int kind, const GroupRow &row) const;
    // Removes the groups with their sub-trees and members; the root stays.
    int deleteGroups(int kind, const std::vector<int32_t> &ids) const;

    // A user's mask (add 1, delete 2, edit 4, query 8) on the face libraries
    // (kind 1) or the temporary library (kind 3); 0 and not granted when the
    // fixture gives the user none.
    int privilegeOf(int kind, int userId, bool *isGranted = nullptr) const;
    // A user's mask on one face library: the library's own grant when the
    // seed gives one, else the user's mask on every face library.
    int groupPrivilege(int userId, int groupId) const;
    // The face library of a stored person, 0 when unknown.
    // A role's or another user's library masks of a kind by library id,
    // for those who manage users (or, for a role, hold it); else -6047.
    int roleMasks(int roleId, int kind, const RequestContext &context, QMap<int, int> &masks) const;
    int userMasks(int userId, int kind, const RequestContext &context, QMap<int, int> &masks) const;
    void fullMasks(int kind, QMap<int, int> &masks) const;
    // For a user the editors' masks govern (see LibraryMasks): true and his
    // mask on each library of the kind he holds; else false.
    bool heldMasks(int userId, int kind, QMap<int, int> &masks) const;
    // Narrows the libraries a member listing asks for (none: all) to those
    // a governed user may query; false when none is left.
    bool queryableGroups(int userId, int kind, std::vector<int32_t> &groupIds) const;
    int groupOfPerson(int personId) const;
    // Duplicates are the platform's to refuse, whatever the sender may list:
    // an identity number another person has (another than exceptId), a
    // plate number the library holds on another record.
    bool isNumberTaken(const QString &number, int exceptId = 0) const;
    bool isPlateTaken(int groupId, const QString &plate, int exceptId = 0) const;
    int groupOfMember(int kind, int memberId) const;
    // A user's mask on one plate library: the nearest grant on the library
    // or above it, else the user's mask on every plate library. A caller
    // asking for many libraries passes the plate libraries it has read.
    int plateLibraryPrivilege(int userId, int groupId, const QVector<GroupRow> *plateGroups = nullptr) const;
    // Why a plate library may not be deleted (root, sub-libraries, records,
    // a plate strategy naming it); 0 when it may.
    int plateLibraryDeleteRefusal(int id) const;

    // The person query's criteria; -99999 and empty texts are left out.
    struct MemberFilter {
        QString name;
        QString certificateNumber;
        int personType = -99999;
        int gender = -99999;
        int pictureValid = -99999;
    };

    // Members (persons, plate records) are kept as the JSON of their record.
    int addMember(int kind, int groupId, const QString &name, const QString &picture, QJsonObject record,
        int *id) const;
    int modifyMember(int kind, int id, int groupId, const QString &name, const QString &picture,
        const QJsonObject &record) const;
    int deleteMembers(int kind, const std::vector<int32_t> &ids) const;
    // The members of the listed groups (all for an empty list) that match
    // the filter (names and certificate numbers by containment), ascending
    // by id.
    QVector<QJsonObject> members(int kind, const std::vector<int32_t> &groupIds, const MemberFilter &filter) const;

    QVector<HandlerEntry> groupHandlers();
    // The library members' requests, a member function each.
    QVector<HandlerEntry> memberHandlers();
    int getPersons(const OstrelGetPersonRequestMessage &request, OstrelGetPersonResponseMessage &answer,
        const RequestContext &context);
    int addPerson(const OstrelAddPersonRequestMessage &request, OstrelAddPersonResponseMessage &answer,
        const RequestContext &context);
    int addPersons(const OstrelAddPersonsRequestMessage &request, OstrelAddPersonsResponseMessage &answer,
        const RequestContext &context);
    int modifyPerson(const OstrelModifyPersonRequestMessage &request, OstrelModifyPersonResponseMessage &,
        const RequestContext &context);
    int deletePersons(const OstrelDelPersonRequestMessage &request, OstrelDelPersonResponseMessage &,
        const RequestContext &context);
    int deleteUploads(const OstrelDelUploadRequestMessage &request, OstrelDelUploadResponseMessage &answer,
        const RequestContext &context);
    int getArchives(const OstrelGetArchiveRequestMessage &request, OstrelGetArchiveResponseMessage &answer,
        const RequestContext &context);
    int addArchive(const OstrelAddArchiveRequestMessage &request, OstrelAddArchiveResponseMessage &answer,
        const RequestContext &context);
    int modifyArchive(const OstrelModifyArchiveRequestMessage &request, OstrelModifyArchiveResponseMessage &,
        const RequestContext &context);
    int deleteArchives(const OstrelDelArchiveRequestMessage &request, OstrelDelArchiveResponseMessage &,
        const RequestContext &context);
    QVector<HandlerEntry> typeHandlers();
};

} // namespace demo
